// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <optional>

// One line of the rigctld text protocol, parsed: which command, in which response form, with
// which arguments. Pure: no sockets, no radio, so that the parser is tested and fuzzed alone.
namespace Rigctl {

enum class Command {
    GetFreq,
    SetFreq,
    GetMode,
    SetMode,
    GetVfo,
    SetVfo,
    GetPtt,
    SetPtt,
    GetSplitVfo,
    SetSplitVfo,
    Quit,
    ChkVfo,
    DumpState,
    GetPowerstat,
    GetLockMode,
    GetInfo,
};

struct Request
{
    Command command;
    // The long name ("set_freq"), echoed by the extended response forms.
    QByteArray name;
    QByteArrayList arguments;
    // The extended response form's separator ('\n' for '+', or ';' or '|'); 0 for the plain form.
    char separator = 0;
};

enum class ParseError {
    Empty, // a blank line: no answer at all
    UnknownCommand, // answered RPRT -1
    MissingArguments, // answered RPRT -1
};

struct ParseResult
{
    std::optional<Request> request;
    ParseError error = ParseError::Empty;
};

// The line without its end-of-line characters. Arguments are separated by blanks or tabs; any
// beyond those the command takes are ignored.
ParseResult parse(QByteArrayView line);

} // namespace Rigctl
