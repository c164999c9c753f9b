// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtGlobal>

namespace ORVATypes {
Q_NAMESPACE

// The receiver's operating modes, stored in one byte. Only the first four are offered by the
// mode selector; their ordinals are its item indexes.
enum TReceiverMode : quint8 {
    rmAM,
    rmFMW,
    rmFMN,
    rmSSB,
    rmCW,
    rmLSB,
    rmUSB,
    rmPowerOff,
};
Q_ENUM_NS(TReceiverMode)

} // namespace ORVATypes

using ORVATypes::TReceiverMode;
using enum ORVATypes::TReceiverMode;
