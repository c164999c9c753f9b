// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanRange.h"

#include "formats/ModeText.h"
#include "frequency/BandPlan.h"
#include "frequency/FrequencyInput.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Reads a range such as 118-137:25k:AM and expands it into channels. ScanRange::parse takes the
// text apart, checks ends, step, mode and channel count in that order and stops at the first
// fault; channels() then walks from startHz to stopHz. The step is a double throughout because
// this spacing, 8333.33 Hz, is no whole number.
constexpr double AirbandSpacingHz = 25000.0 / 3.0;

// "25k", "12.5 kHz", "100Hz", "8.33k", "1M"; a bare number is in kHz. Nothing for other text.
std::optional<double> stepHertz(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+(?:[.,]\\d+)?)\\s*(hz|k|khz|m|mhz)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString number = match.captured(1).replace(u',', u'.');
    const QString unit = match.captured(2).toLower();
    // Matches the digits as text, with kHz or no unit: "8.33k" means the exact third of 25 kHz,
    // whereas "8.330k" is taken literally as 8330 Hz.
    if (number == QLatin1String("8.33") && unit != QLatin1String("hz") && unit != QLatin1String("m")
        && unit != QLatin1String("mhz"))
        return AirbandSpacingHz;
    const double value = number.toDouble();
    if (unit == QLatin1String("hz"))
        return value;
    if (unit == QLatin1String("m") || unit == QLatin1String("mhz"))
        return value * 1e6;
    return value * 1e3;
}

std::optional<ScanRange> fail(QString* problem, const QString& why)
{
    *problem = why;
    return std::nullopt;
}

} // namespace

bool ScanRange::looksLikeRange(const QString& text)
{
    // Tests for nothing but a colon, so a mistyped range still goes to parse and gets its specific
    // error.
    return text.contains(u':');
}

std::optional<ScanRange> ScanRange::parse(const QString& text, QString* problem)
{
    const QString usage = QStringLiteral("'%1' is no range: write START-STOP:STEP[:MODE], as 118-137:25k:AM").arg(text);
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return fail(problem, usage);
    const QStringList ends = parts.at(0).split(u'-');
    if (ends.size() != 2)
        return fail(problem, usage);
    ScanRange range;
    for (int end = 0; end < 2; ++end) {
        const FrequencyInput input = parseFrequencyInput(ends.at(end).trimmed());
        if (!input.ok())
            return fail(problem, QStringLiteral("'%1' in the range %2: %3").arg(ends.at(end).trimmed(), text, input.error));
        (end == 0 ? range.startHz : range.stopHz) = input.hertz;
    }
    // The ends may be typed either way round: 137-118 is swept upwards from 118 MHz. The count
    // below and channels() both rely on startHz being the lower.
    if (range.startHz > range.stopHz)
        std::swap(range.startHz, range.stopHz);
    const auto start = BandPlan::target(range.startHz);
    const auto stop = BandPlan::target(range.stopHz);
    if (!start || !stop || start->ghzBand != stop->ghzBand)
        return fail(problem, QStringLiteral("The range %1 is not within one band: %2").arg(text, BandPlan::outsideTheBands()));
    const std::optional<double> step = stepHertz(parts.at(1));
    if (!step)
        return fail(problem, QStringLiteral("'%1' is no step: write it with its unit, as 25k, 12.5k or 100Hz").arg(parts.at(1)));
    // Must come before the channel count, which divides by the step: "0k" passes stepHertz as 0
    // and is stopped here.
    if (*step < SmallestStepHz)
        return fail(problem, QStringLiteral("The step %1 is too small: at least 100 Hz, the receiver's own step").arg(parts.at(1)));
    range.stepHz = *step;
    if (parts.size() == 3) {
        range.mode = ModeText::fromName(parts.at(2).trimmed());
        if (!range.mode)
            return fail(problem, QStringLiteral("'%1' is no mode: AM, FMW, FMN, SSB, CW, LSB or USB").arg(parts.at(2)));
    }
    // The + 1 counts the start itself: 118-137 at 25k gives 19000000 / 25000 + 1 = 761 channels.
    // Checking by arithmetic refuses a huge range before any list is built.
    if (double(range.stopHz - range.startHz) / range.stepHz + 1 > double(MostChannels))
        return fail(problem, QStringLiteral("The range %1 has more than %2 channels: take a larger step or a smaller range")
                                 .arg(text)
                                 .arg(MostChannels));
    return range;
}

QList<ScanChannel> ScanRange::channels() const
{
    QList<ScanChannel> list;
    // A default-made ScanRange has a step of 0, with which the loop below would never get past
    // stopHz.
    if (stepHz < SmallestStepHz)
        return list;
    // Each channel counted from the start, so that a step of a third of a kHz does not drift.
    for (qint64 i = 0;; ++i) {
        // With start 118000000 and the 8.33k step, i = 1 gives 118008333 and i = 3 exactly
        // 118025000; adding a rounded 8333 three times would give 118024999.
        const qint64 hertz = startHz + std::llround(double(i) * stepHz);
        if (hertz > stopHz)
            break;
        const qint64 channel = BandPlan::nearestStep(hertz);
        if (list.isEmpty() || list.constLast().hertz != channel)
            list.append({channel, mode, {}});
    }
    return list;
}
