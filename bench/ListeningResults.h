// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/ListeningScenarios.h"

#include <QString>

// What one run of the bench measured of the listening log.
struct ListeningResults
{
    ListeningRoundTrips roundTrips;
    int seconds = 0;
    ListeningFlood scan; // the log active
    ListeningFlood floodOff;
    ListeningFlood floodActive;
};

// Its section of the results page.
QString listeningSection(const ListeningResults& results);
