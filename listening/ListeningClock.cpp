// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/ListeningClock.h"

// Hands out one shared clock, started when first asked for.
const ListeningClock& ListeningClock::system()
{
    static const SystemListeningClock clock;
    return clock;
}
