// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/RigctlCommand.h"
#include "types/ORVATypes.h"

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>
#include <optional>

// The text of the answers, in the plain and the extended response forms, appended to an
// output buffer that the caller reuses.
namespace Rigctl {

// Hamlib's error numbers, as the clients know them.
enum Status {
    Ok = 0,
    InvalidParameter = 1, // RIG_EINVAL
    TimedOut = 5, // RIG_ETIMEOUT
    IoError = 6, // RIG_EIO
    Rejected = 9, // RIG_ERJCTED
    NotAvailable = 11, // RIG_ENAVAIL
    BusBusy = 14, // RIG_BUSBUSY
};

struct Value
{
    QByteArrayView label; // the extended form's "Frequency: "
    QByteArrayView text;
};

// A read's answer: the values alone (plain, with RPRT 0 after them where the command is not a
// plain read), or the echo, the labelled values and RPRT 0.
void appendValues(QByteArray& out, const Request& request, std::initializer_list<Value> values);
// A block of whole lines (a state dump, a list): as it is, or after the echo (and a label on
// its first line), with RPRT 0 as the plain read would have it.
void appendBlock(QByteArray& out, const Request& request, QByteArrayView label, QByteArrayView block);
// A set command's answer, or an error: RPRT n (extended: after the echo).
void appendStatus(QByteArray& out, const Request& request, Status code);
// The answer to something that names no command.
void appendReport(QByteArray& out, Status code);
// Hertz, mode widths: decimal digits without allocating.
void appendNumber(QByteArray& out, qint64 number);

// The receiver's modes by Hamlib's names: what a read reports, and what a set asks for.
QByteArrayView modeName(TReceiverMode mode);
qint64 passband(TReceiverMode mode);
std::optional<TReceiverMode> modeFromName(QByteArrayView name);

// The passband as a read of the mode answers it in the given form. The plain form's values
// are bare numbers, which some clients tell apart by size alone (CQRLOG takes any above
// 20 kHz for the frequency): a passband that could pass for a frequency is answered 0, Hamlib's
// "the mode's normal passband", which Hamlib's own clients fill in from \dump_state.
qint64 passbandAnswered(TReceiverMode mode, const Form& form);

// \get_mode_bandwidths: a mode's passbands, as rigctld lists them (its last line without a
// line end); nothing for a name that is not one of the receiver's modes.
void appendModeBandwidths(QByteArray& out, QByteArrayView name);

} // namespace Rigctl
