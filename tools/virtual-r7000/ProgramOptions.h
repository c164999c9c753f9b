// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <variant>

namespace virtualr7000 {

struct ProgramOptions
{
    int baud = 9600;
    bool echo = true;
    quint8 address = 0x08;
    bool ack = false;
    bool registerDevice = false;
    // The sound output its speaker plays into; none when empty.
    QString audioOutput;
};

// Either the options, or the text to print and leave with (an error, or the help).
struct OptionsError
{
    QString text;
    bool isHelp = false;
};

std::variant<ProgramOptions, OptionsError> parseProgramOptions(const QStringList& arguments);

} // namespace virtualr7000
