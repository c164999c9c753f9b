// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/FrontPanelScan.h"

#include "tools/virtual-r7000/VirtualR7000.h"

namespace virtualr7000 {

namespace {

// A frequency the dial can stand on: in range and on the 100 Hz grid.
std::optional<qint64> dialFrequency(const QString& text)
{
    // ok turns false for empty text, for 145.5 and for numbers beyond qint64. toLongLong returns 0
    // in those cases, so the number alone does not show the failure.
    bool ok = false;
    const qint64 hz = text.toLongLong(&ok);
    if (!ok || hz < VirtualR7000::LowestFrequency || hz > VirtualR7000::HighestFrequency
        || hz % VirtualR7000::FrequencyStep != 0)
        return std::nullopt;
    return hz;
}

} // namespace

// Single shot because the wait differs from stop to stop: moveTo starts the timer anew with the
// time for the frequency it has just reached. Nothing runs until a scan command calls start.
FrontPanelScan::FrontPanelScan(VirtualR7000& radio, QObject* parent)
    : QObject(parent),
      m_radio(radio)
{
    m_timer.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent; the precise type aims at the millisecond.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrontPanelScan::step);
}

QString FrontPanelScan::helpText()
{
    return QStringLiteral("scan LOW HIGH STEP scan from LOW to HIGH Hz, a STEP every 50 ms, 3 s on active ones\n"
                          "scan off           stop the scan\n"
                          "active [HZ...]     the frequencies with a signal (none without HZ)\n"
                          "burst HZ AFTER FOR a signal on HZ from AFTER ms from now, for FOR ms");
}

// Gives three kinds of answer: nullopt for a command that is not the scan's, an empty string when
// it was done, and otherwise the problem. words must hold at least the command, since first()
// needs an element.
std::optional<QString> FrontPanelScan::execute(const QStringList& words)
{
    const QString command = words.first().toLower();
    const QStringList arguments = words.mid(1);
    if (command == QLatin1String("active"))
        return setActive(arguments);
    if (command == QLatin1String("burst"))
        return burst(arguments);
    if (command != QLatin1String("scan"))
        return std::nullopt;
    if (arguments.size() == 1 && arguments.first().compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
        // Only the stepping ends; the dial stays where it stands and the active list is kept.
        m_timer.stop();
        return QString();
    }
    return start(arguments);
}

QString FrontPanelScan::start(const QStringList& arguments)
{
    const QString usage = QStringLiteral("scan needs LOW HIGH STEP: %1 to %2 Hz, LOW below HIGH, STEP a multiple of "
                                         "%3 Hz; or scan off")
                              .arg(VirtualR7000::LowestFrequency)
                              .arg(VirtualR7000::HighestFrequency)
                              .arg(VirtualR7000::FrequencyStep);
    if (arguments.size() != 3)
        return usage;
    const std::optional<qint64> low = dialFrequency(arguments.at(0));
    const std::optional<qint64> high = dialFrequency(arguments.at(1));
    bool ok = false;
    const qint64 step = arguments.at(2).toLongLong(&ok);
    // All arguments are checked before any member changes, so a mistyped command leaves a running
    // scan as it was.
    if (!low || !high || *low >= *high || !ok || step <= 0 || step % VirtualR7000::FrequencyStep != 0)
        return usage;
    m_low = *low;
    m_high = *high;
    m_step = step;
    // Tunes to LOW at once and restarts the timer, so a new scan replaces a running one without
    // scan off.
    moveTo(m_low);
    return {};
}

QString FrontPanelScan::setActive(const QStringList& arguments)
{
    // Collected apart from m_active, so one bad frequency leaves the old list whole. Without
    // arguments the loop is skipped and the empty list clears the active frequencies.
    QList<qint64> active;
    for (const QString& argument : arguments) {
        const std::optional<qint64> hz = dialFrequency(argument);
        if (!hz) {
            return QStringLiteral("active needs frequencies of %1 to %2 Hz in steps of %3 Hz")
                .arg(VirtualR7000::LowestFrequency)
                .arg(VirtualR7000::HighestFrequency)
                .arg(VirtualR7000::FrequencyStep);
        }
        active.append(*hz);
    }
    m_active = active;
    return {};
}

QString FrontPanelScan::burst(const QStringList& arguments)
{
    const QString usage = QStringLiteral("burst needs HZ AFTER_MS FOR_MS: a frequency of %1 to %2 Hz in steps of %3 "
                                         "Hz, and two times in milliseconds, FOR_MS above 0")
                              .arg(VirtualR7000::LowestFrequency)
                              .arg(VirtualR7000::HighestFrequency)
                              .arg(VirtualR7000::FrequencyStep);
    if (arguments.size() != 3)
        return usage;
    const std::optional<qint64> hz = dialFrequency(arguments.at(0));
    bool afterOk = false;
    bool forOk = false;
    const int after = arguments.at(1).toInt(&afterOk);
    const int length = arguments.at(2).toInt(&forOk);
    if (!hz || !afterOk || !forOk || after < 0 || length <= 0)
        return usage;
    // Returns at once and leaves the work to two timers in a row: with AFTER 1000 and FOR 500 the
    // signal appears after 1 s and goes at about 1.5 s. The frequency is captured by value because
    // the local is gone by then, and with this as context Qt drops the call if the object is
    // destroyed first.
    QTimer::singleShot(after, Qt::PreciseTimer, this, [this, hz = *hz, length] {
        m_active.append(hz);
        // Removes a single entry, so when two bursts on one frequency overlap, the end of the
        // first leaves the entry of the second.
        QTimer::singleShot(length, Qt::PreciseTimer, this, [this, hz] { m_active.removeOne(hz); });
    });
    return {};
}

// The dial goes to the frequency, and stays there as long as what it hears asks.
void FrontPanelScan::moveTo(qint64 hz)
{
    m_radio.tune(hz);
    // The list is consulted only on arrival: a burst that begins or ends during the wait does not
    // change its length.
    m_timer.start(m_active.contains(hz) ? RestMs : StepMs);
}

void FrontPanelScan::step()
{
    // Reads the dial instead of remembering the last stop, so after a manual tune the scan goes on
    // from there.
    const qint64 next = m_radio.frequency() + m_step;
    // Wraps to LOW once past HIGH: from 145000000 to 145050000 by 20000 it stops at 145000000,
    // 145020000 and 145040000, then starts again, and HIGH itself is not visited. The lower test
    // catches a dial tuned by hand to below the range.
    moveTo(next > m_high || next < m_low ? m_low : next);
}

} // namespace virtualr7000
