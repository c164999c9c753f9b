// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The serial port's input lines a squelch output can be wired to, and which level means open.
struct SquelchLine
{
    enum class Line { Cts, Dsr, Dcd, Ri };

    Line line = Line::Dcd;
    // The recorder-remote output of many receivers pulls the line down while the squelch is
    // open: that is ":low".
    bool openWhenLow = false;

    friend bool operator==(const SquelchLine&, const SquelchLine&) = default;

    // "cts", "dsr", "dcd", "ri", each with an optional ":low"; nullopt otherwise.
    static std::optional<SquelchLine> parse(const QString& text);
    QString text() const;
};

// Reads the serial port's input lines. The real one asks the kernel through the open port; tests
// use a fake, since a pseudo-terminal has no modem lines.
class ModemLineReader
{
public:
    virtual ~ModemLineReader() = default;
    // The line's level, or nullopt while the port is closed or its device has no modem lines.
    virtual std::optional<bool> level(SquelchLine::Line line) const = 0;
};
