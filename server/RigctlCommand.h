// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <array>

// The rigctld command language as clients write it, read the way Hamlib 4.5's rigctld reads
// it: a line holds any number of commands, short ones one character each with or without
// blanks between them ("fmv", "+f +m "), long ones after a backslash; each command may carry a
// response-form prefix; '#' starts a comment. Pure: no sockets and no radio, so that the reader
// is tested and fuzzed alone.
namespace Rigctl {

// What this receiver does for a command. Every command rigctld knows has a row, so that its
// arguments are read as rigctld reads them even where the answer is that it is not available.
enum class Command : quint8 {
    GetFreq,
    SetFreq,
    GetMode,
    SetMode,
    GetVfo,
    SetVfo,
    GetPtt,
    SetPtt,
    SetMem,
    GetMem,
    VfoOp,
    GetSplitVfo,
    SetSplitVfo,
    GetInfo,
    GetPowerstat,
    GetLockMode,
    ChkVfo,
    DumpState,
    DumpCaps,
    GetVfoList,
    GetModes,
    GetVfoInfo,
    GetModeBandwidths,
    GetSeparator,
    DumpConf,
    GetLevel,
    GetDcd,
    Scan,
    Quit,
    NotAvailable,
};

struct CommandInfo
{
    quint8 code; // the short form: a letter, or a byte above 0x7f that only programs send; 0: none
    const char* name; // the long form, written after a backslash
    Command command;
    quint8 arguments; // how many are read after the command
    quint8 required; // how many of those must be there
    bool restOfLine; // its one argument is the rest of the line, blanks and all
    bool valuesOnly; // a successful read answers in the plain form with its values and no RPRT
    // The answer to "?" as the first argument (the modes, the VFOs...); nullptr where '?' is an
    // ordinary argument.
    const char* listing;
};

// How answers are written: plain (values, or RPRT for a set), or extended (the command echoed,
// labelled values, RPRT) with the given separator. Like rigctld, a prefix holds until a command
// has been answered, across blanks and line ends.
struct Form
{
    bool extended = false;
    char separator = '\n';
};

struct Request
{
    const CommandInfo* info = nullptr;
    // Views into the line being read.
    std::array<QByteArrayView, 3> arguments;
    int argumentCount = 0;
    Form form;

    // "M ?", "V ?", "\get_level ?": the command is asked what it takes.
    bool asksListing() const;
};

struct Step
{
    enum Kind {
        End, // nothing left on the line
        Command, // a request, arguments complete
        MissingArguments, // a command whose line ended before its arguments
        Unknown, // something that names no command; the rest of the line is not read
    };
    Kind kind = End;
    Request request;
};

class LineReader
{
public:
    // The line without its end-of-line character; it must outlive the reader.
    explicit LineReader(QByteArrayView line = {})
        : m_line(line)
    {
    }

    // The next command, passing over blanks, carriage returns, comments and response-form
    // prefixes (which set form, as they do for rigctld until a command has been answered).
    Step next(Form& form);
    // The rest of the line is dropped: after something unknown, or a VFO rigctld cannot read.
    void skipRest() { m_position = m_line.size(); }

    // The longest command name; anything longer names nothing.
    static constexpr qsizetype MaxNameLength = 31;

private:
    Step readArguments(const CommandInfo* info, const Form& form);
    QByteArrayView word();
    bool atEnd() const { return m_position >= m_line.size(); }
    char take() { return m_line.data()[m_position++]; }

    QByteArrayView m_line;
    qsizetype m_position = 0;
};

// The row for a short form or a long name; nullptr when there is none.
const CommandInfo* commandByCode(quint8 code);
const CommandInfo* commandByName(QByteArrayView name);

} // namespace Rigctl
