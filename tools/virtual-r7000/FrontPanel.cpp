// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/FrontPanel.h"

#include "tools/virtual-r7000/FrontPanelScan.h"
#include "tools/virtual-r7000/MemoryPanel.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include <QStringList>

#include <optional>

namespace virtualr7000 {

namespace {

// Turns a line of operator text into calls on the radio. execute splits the line and offers it in
// turn to quit and help, the scan, the memory commands and finally the commands with one argument;
// the first taker ends the search. Problems come back as the return value, while answers to the
// operator go out through the said signal.
std::optional<bool> parseSwitch(const QString& word)
{
    if (word.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

// The radio is held by reference and must outlive the panel. The scan object is a child of the
// panel, so Qt deletes it along with the panel.
FrontPanel::FrontPanel(VirtualR7000& radio, QObject* parent)
    : QObject(parent),
      m_radio(radio),
      m_scan(new FrontPanelScan(radio, this))
{
}

QString FrontPanel::helpText()
{
    return QStringLiteral("tune HZ            tune to HZ (a broadcast tells the controller)\n"
                          "mode AM|FMW|FMN|SSB set the mode\n"
                          "ghz on|off         the GHz band switch\n"
                          "silent on|off      stop or resume the broadcasts\n"
                          "noise N            put N random bytes on the line\n"
                          "help               this list\n"
                          "quit               switch the receiver off\n")
        + FrontPanelScan::helpText() + memoryHelpText();
}

QString FrontPanel::execute(const QString& line)
{
    // simplified trims the ends and turns tabs and runs of spaces into single spaces. Skipping
    // empty parts makes a blank line an empty list, which first() below could not take.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString command = words.first().toLower();

    if (command == QLatin1String("quit") && words.size() == 1) {
        emit quitRequested();
        return {};
    }
    if (command == QLatin1String("help") && words.size() == 1) {
        emit said(helpText());
        return {};
    }
    // An empty optional means the scan does not know the command; an empty string inside it means
    // done. Testing the text instead would let a finished scan command fall through to the later
    // ones.
    if (const std::optional<QString> scanAnswer = m_scan->execute(words))
        return *scanAnswer;
    // A handled command may both say something and return a problem, so the two are passed on
    // separately.
    if (const MemoryPanelAnswer memory = executeMemoryCommand(m_radio, words); memory.handled) {
        if (!memory.said.isEmpty())
            emit said(memory.said);
        return memory.problem;
    }
    // From here on words.at(1) exists, and each command below takes exactly one argument.
    if (words.size() != 2)
        return QStringLiteral("unknown command: %1").arg(line.trimmed());
    const QString& argument = words.at(1);

    if (command == QLatin1String("tune")) {
        bool ok = false;
        const qint64 hz = argument.toLongLong(&ok);
        // The parse result is tested first, so text such as 145.5 never reaches the radio as 0 Hz.
        if (!ok || !m_radio.tune(hz)) {
            return QStringLiteral("tune needs %1 to %2 Hz in steps of %3 Hz")
                .arg(VirtualR7000::LowestFrequency)
                .arg(VirtualR7000::HighestFrequency)
                .arg(VirtualR7000::FrequencyStep);
        }
        return {};
    }
    if (command == QLatin1String("mode")) {
        const std::optional<Mode> mode = modeFromName(argument);
        if (!mode)
            return QStringLiteral("mode needs AM, FMW, FMN or SSB");
        m_radio.setMode(*mode);
        return {};
    }
    if (command == QLatin1String("ghz") || command == QLatin1String("silent")) {
        const std::optional<bool> on = parseSwitch(argument);
        if (!on)
            return QStringLiteral("%1 needs on or off").arg(command);
        if (command == QLatin1String("ghz"))
            m_radio.setGhz(*on);
        else
            m_radio.setSilent(*on);
        return {};
    }
    if (command == QLatin1String("noise")) {
        bool ok = false;
        const int count = argument.toInt(&ok);
        // ok is also false for a number too large for int. A count of 0 is accepted and passed on.
        if (!ok || count < 0 || count > MaxNoiseBytes)
            return QStringLiteral("noise needs a count of 0 to %1 bytes").arg(MaxNoiseBytes);
        m_radio.noise(count);
        return {};
    }
    return QStringLiteral("unknown command: %1").arg(line.trimmed());
}

const QList<qint64>& FrontPanel::activeFrequencies() const
{
    // Hands out a reference rather than a copy.
    return m_scan->activeFrequencies();
}

} // namespace virtualr7000
