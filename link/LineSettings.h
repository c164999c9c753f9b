// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/CivFrame.h"

#include <QtGlobal>

// What one opening of the radio's port needs to know, handed to the link as a whole when the
// port opens: the port never reads the window's controls.
struct LineSettings
{
    int portNumber = 4; // "COM4"
    qint32 baud = 9600;
    int dataBits = 8;
    int stopBits = 1;
    quint8 radioAddress = CivFrame::ReceiverAddress;
};
