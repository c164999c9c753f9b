// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScanOptions.h"

#include "scan/ScanPriority.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <stdexcept>

namespace {

// Turns the scan's command-line options into a ScanOptions. The option objects here are shared:
// addScanOptions registers them with the parser and readScanOptions looks their values up, so the
// parser must have been set up by the first and have parsed the arguments before the second runs.
// Any bad value ends in fail, whose exception leaves readScanOptions without a result.
const QCommandLineOption scanOption(
    QStringLiteral("scan"),
    QStringLiteral("Scan from the PC once the radio is found (with --headless): a saved scan list, a bookmark tag, "
                   "or a range START-STOP:STEP[:MODE] such as 118-137:25k:AM."),
    QStringLiteral("NAME"));
const QCommandLineOption timingOption(
    QStringLiteral("scan-timing"),
    QStringLiteral("The scan's settle time, squelch window and resume delay, and how often the priority channel is "
                   "looked at, in ms (50:30:2000:5000 when not given)."),
    QStringLiteral("SETTLE:WINDOW:RESUME[:PRIORITY]"));
const QCommandLineOption priorityOption(QStringLiteral("scan-priority"),
                                        QStringLiteral("The scan's priority channel, written as in the frequency box, "
                                                       "with its mode or not: 121.5:AM."),
                                        QStringLiteral("FREQ[:MODE]"));

// Longer than any of these makes sense for: a minute.
constexpr int MostMs = 60'000;

[[noreturn]] void fail(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

ScanTiming timing(const QString& text)
{
    // The typed text is filled in last, so a %1 within it is not taken for a placeholder.
    const QString usage = QStringLiteral("--scan-timing takes SETTLE:WINDOW:RESUME[:PRIORITY] in milliseconds up to "
                                         "%1, the window and the priority's above 0, not '%2'.")
                              .arg(MostMs)
                              .arg(text);
    const QStringList parts = text.split(u':');
    // The count is checked before any at() below. Empty parts are kept by split, so 50::2000 has
    // three parts and is refused at the empty one, which is no number.
    if (parts.size() < 3 || parts.size() > 4)
        fail(usage);
    QList<int> values;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > MostMs)
            fail(usage);
        values.append(value);
    }
    ScanTiming timing;
    timing.settleMs = values.at(0);
    timing.windowMs = values.at(1);
    timing.resumeMs = values.at(2);
    // With three values, as in 50:30:2000, the priority interval keeps ScanTiming's own default.
    if (values.size() == 4)
        timing.priorityEveryMs = values.at(3);
    // Zero is allowed for settle and resume only: 0:30:0 passes, 50:0:2000 does not.
    if (timing.windowMs == 0 || timing.priorityEveryMs == 0)
        fail(usage);
    return timing;
}

ScanChannel priority(const QString& text)
{
    QString problem;
    const std::optional<ScanChannel> channel = ScanPriority::parse(text, &problem);
    // The parser's problem text completes the sentence that starts with the option's name.
    if (!channel)
        fail(QStringLiteral("--scan-priority %1.").arg(problem));
    return *channel;
}

} // namespace

void addScanOptions(QCommandLineParser& parser)
{
    parser.addOptions({scanOption, timingOption, priorityOption});
}

ScanOptions readScanOptions(const QCommandLineParser& parser)
{
    ScanOptions options;
    options.list = parser.value(scanOption).trimmed();
    // An absent --scan also reads as empty, so isSet tells it from a blank name, which is refused.
    if (parser.isSet(scanOption) && options.list.isEmpty())
        fail(QStringLiteral("--scan needs the name of a scan list, a bookmark tag or a range."));
    if (parser.isSet(timingOption))
        options.timing = timing(parser.value(timingOption));
    if (parser.isSet(priorityOption))
        options.priority = priority(parser.value(priorityOption));
    return options;
}
