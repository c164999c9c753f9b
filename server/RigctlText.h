// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/RigctlCommand.h"
#include "types/ORVATypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

// The text of the answers, in the plain and the extended response forms, and this receiver's
// description for the clients.
namespace Rigctl {

// Hamlib's error numbers, as the clients know them.
enum Status {
    Ok = 0,
    InvalidParameter = 1, // RIG_EINVAL
    TimedOut = 5, // RIG_ETIMEOUT
    IoError = 6, // RIG_EIO
    Rejected = 9, // RIG_ERJCTED
    NotAvailable = 11, // RIG_ENAVAIL
};

using Values = QList<QPair<QByteArray, QByteArray>>; // label, value

// A read's answer: the values alone (plain), or the echo, labelled values and RPRT 0.
QByteArray answer(const Request& request, const Values& values);
// A set command's answer, or an error: RPRT n (extended: after the echo).
QByteArray status(const Request& request, Status code);
// An error for a line that named no command.
QByteArray parseError();

// The receiver's modes by Hamlib's names: what a read reports, and what a set asks for.
QByteArray modeName(TReceiverMode mode);
qint64 passband(TReceiverMode mode);
std::optional<TReceiverMode> modeFromName(const QByteArray& name);

// The receiver as the network clients need to know it (ranges, modes, passbands, what can be
// read and set).
QByteArray dumpState();

} // namespace Rigctl
