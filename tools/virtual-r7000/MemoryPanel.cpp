// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/MemoryPanel.h"

#include "tools/virtual-r7000/VirtualR7000.h"

#include <optional>

namespace virtualr7000 {

namespace {

// Turns a line of words into a change to the radio's memory state, or into text for the operator.
// executeMemoryCommand picks the command from the first word in any letter case and hands the
// longer ones to memoryCommand and blankCommand. Arguments are checked before anything is changed,
// so a refused command leaves the radio as it was. Words that are no memory command come back with
// handled false, which differs from a refusal, where handled is true and problem is filled.
std::optional<int> channelNumber(const QString& word)
{
    bool ok = false;
    const int number = word.toInt(&ok);
    return ok && MemoryBank::isChannel(number) ? std::optional<int>(number) : std::nullopt;
}

QString needsChannel(const QString& command)
{
    return QStringLiteral("%1 needs a channel from %2 to %3")
        .arg(command)
        .arg(MemoryBank::FirstChannel)
        .arg(MemoryBank::LastChannel);
}

QString listing(const VirtualR7000& radio)
{
    const MemoryBank& memory = radio.memory();
    // This heading is always the first entry, which the test for an all-blank bank below relies
    // on.
    QStringList lines{QStringLiteral("%1, channel %2 selected")
                          .arg(memory.memoryMode() ? QStringLiteral("memory mode") : QStringLiteral("VFO mode"))
                          .arg(memory.selected())};
    for (int number = MemoryBank::FirstChannel; number <= MemoryBank::LastChannel; ++number) {
        // Blank channels yield nullopt and are skipped.
        if (const std::optional<MemoryBank::Channel> channel = memory.channel(number))
            lines.append(
                QStringLiteral("%1  %2 Hz  %3").arg(number, 2).arg(channel->frequency, 9).arg(modeName(channel->mode)));
    }
    // Only the heading is there, so no channel held anything.
    if (lines.size() == 1)
        lines.append(QStringLiteral("every channel is blank"));
    return lines.join(QLatin1Char('\n'));
}

MemoryPanelAnswer done(const QString& said = {})
{
    // An empty problem marks success; said stays empty for commands that have nothing to show.
    return {true, {}, said};
}

MemoryPanelAnswer refused(const QString& problem)
{
    return {true, problem, {}};
}

MemoryPanelAnswer memoryCommand(VirtualR7000& radio, const QStringList& words)
{
    // The bare word lists the bank; past this point there is a second word to read as a channel.
    if (words.size() == 1)
        return done(listing(radio));
    const std::optional<int> number = channelNumber(words.at(1));
    if (!number)
        return refused(needsChannel(QStringLiteral("memory")));
    // The count is tested first, so the third word is read only when it exists.
    if (words.size() == 3 && words.at(2).compare(QLatin1String("clear"), Qt::CaseInsensitive) == 0) {
        radio.memory().clear(*number);
        return done();
    }
    // A channel alone, as in "memory 5", ends here. "memory 5 clear now" has four words and gets
    // past, but is refused below because "clear" is no number.
    if (words.size() != 4)
        return refused(QStringLiteral("memory N takes HZ MODE, or clear"));
    bool ok = false;
    // Text that is no whole number leaves ok false.
    const qint64 hz = words.at(2).toLongLong(&ok);
    // The frequency must lie within both limits, which are themselves allowed, and be an exact
    // multiple of the step; it is refused, not rounded.
    if (!ok || hz < VirtualR7000::LowestFrequency || hz > VirtualR7000::HighestFrequency
        || hz % VirtualR7000::FrequencyStep != 0) {
        return refused(QStringLiteral("a channel holds %1 to %2 Hz in steps of %3 Hz")
                           .arg(VirtualR7000::LowestFrequency)
                           .arg(VirtualR7000::HighestFrequency)
                           .arg(VirtualR7000::FrequencyStep));
    }
    const std::optional<Mode> mode = modeFromName(words.at(3));
    if (!mode)
        return refused(QStringLiteral("a channel's mode is AM, FMW, FMN or SSB"));
    // Both values have passed their checks by now, and whatever the channel held is replaced.
    radio.memory().store(*number, {hz, *mode});
    return done();
}

MemoryPanelAnswer blankCommand(VirtualR7000& radio, const QString& word)
{
    const QString answer = word.toLower();
    if (answer == QLatin1String("none"))
        radio.memory().setBlankAnswer(MemoryBank::BlankAnswer::None);
    else if (answer == QLatin1String("fa"))
        radio.memory().setBlankAnswer(MemoryBank::BlankAnswer::NotGood);
    else if (answer == QLatin1String("empty"))
        radio.memory().setBlankAnswer(MemoryBank::BlankAnswer::Empty);
    else
        return refused(QStringLiteral("blank needs none, fa or empty"));
    return done();
}

} // namespace

QString memoryHelpText()
{
    return QStringLiteral("memory             list the channels that hold a frequency\n"
                          "memory N HZ MODE   store HZ and MODE in channel N (1 to 99)\n"
                          "memory N clear     blank channel N\n"
                          "recall N           memory mode, showing channel N\n"
                          "vfo                back to VFO mode\n"
                          "blank none|fa|empty how a blank channel answers a read: not at all, FA, or an empty reply\n"
                          "mute N             channel N leaves its next read unanswered (once)\n"
                          "hangup N           the line drops when channel N is next selected (once)");
}

MemoryPanelAnswer executeMemoryCommand(VirtualR7000& radio, const QStringList& words)
{
    if (words.isEmpty())
        return {};
    const QString command = words.first().toLower();
    if (command == QLatin1String("memory"))
        return memoryCommand(radio, words);
    if (command == QLatin1String("vfo")) {
        // Extra words are refused rather than ignored, so "vfo 5" does not change the mode.
        if (words.size() != 1)
            return refused(QStringLiteral("vfo takes nothing more"));
        radio.showVfo();
        return done();
    }
    if (command == QLatin1String("blank"))
        return words.size() == 2 ? blankCommand(radio, words.at(1))
                                 : refused(QStringLiteral("blank needs none, fa or empty"));
    // Sorting out unknown words before the channel is parsed keeps them unhandled instead of
    // refused for a missing channel.
    if (command != QLatin1String("recall") && command != QLatin1String("mute") && command != QLatin1String("hangup"))
        return {};

    // A wrong word count and a bad channel both end as nullopt, so one message covers them.
    const std::optional<int> number = words.size() == 2 ? channelNumber(words.at(1)) : std::nullopt;
    if (!number)
        return refused(needsChannel(command));
    if (command == QLatin1String("recall"))
        radio.recall(*number);
    else if (command == QLatin1String("mute"))
        radio.memory().muteOnce(*number);
    else
        radio.memory().hangUpOnce(*number);
    return done();
}

} // namespace virtualr7000
