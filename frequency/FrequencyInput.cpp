// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequency/FrequencyInput.h"

#include "frequency/BandPlan.h"

#include <QRegularExpression>

#include <optional>

namespace {

// The reason must not be empty, since ok() tells a refusal from a frequency by the error text
// alone.
FrequencyInput refused(const char* reason)
{
    return {0, QString::fromLatin1(reason)};
}

// The power of ten that a unit stands for; none for an unknown unit.
std::optional<int> unitExponent(const QString& unit)
{
    const QString name = unit.toLower();
    if (name == QLatin1String("hz"))
        return 0;
    if (name == QLatin1String("k") || name == QLatin1String("khz"))
        return 3;
    if (name == QLatin1String("m") || name == QLatin1String("mhz"))
        return 6;
    if (name == QLatin1String("g") || name == QLatin1String("ghz"))
        return 9;
    return std::nullopt;
}

qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
}

// whole and fraction are digit strings (either may be empty, not both); exponent is the unit's.
FrequencyInput toHertz(QString whole, const QString& fraction, int exponent)
{
    // Leading zeros go first, so that the length counts only digits that add to the size: "000145"
    // counts as three.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // Checked before multiplying, so that no digit string can overflow.
    if (whole.size() + exponent > 12)
        return refused("Too large: at most 100 GHz");
    // At most 12 digits are left after scaling, so the product stays below 10^12 and fits easily.
    // An empty whole part, as in ".5", counts as 0.
    qint64 hertz = (whole.isEmpty() ? 0 : whole.toLongLong()) * powerOfTen(exponent);
    // Each decimal is added as an integer, without floating point error: in "145.5" MHz the 5
    // weighs 10^5, giving 145,500,000 Hz. Decimals below 1 Hz pass only when they are zeros.
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const int digit = fraction.at(i).digitValue();
        if (i < exponent)
            hertz += digit * powerOfTen(exponent - 1 - int(i));
        else if (digit != 0)
            return refused("Finer than 1 Hz: too many decimals");
    }
    // The length test still lets through 12 digit values such as 999 GHz; this one holds the exact
    // limit, and 100 GHz itself passes.
    if (hertz > LargestTypedHertz)
        return refused("Too large: at most 100 GHz");
    return {BandPlan::nearestStep(hertz), {}};
}

} // namespace

FrequencyInput parseFrequencyInput(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return refused("Type a frequency, such as 145.5 or 27500k");
    if (typed.startsWith(QLatin1Char('-')))
        return refused("A frequency cannot be negative");

    // The number part takes anything but letters and spaces, so that "1.2.3" gets this far and is
    // refused below with a reason of its own. "145 500" fails here, because only letters may
    // follow the space.
    static const QRegularExpression numberAndUnit(QStringLiteral("^([^A-Za-z\\s]+)\\s*([A-Za-z]*)$"));
    const QRegularExpressionMatch parts = numberAndUnit.match(typed);
    if (!parts.hasMatch())
        return refused("Not a frequency: digits, then a unit");
    const QString number = parts.captured(1);
    const QString unit = parts.captured(2);
    std::optional<int> exponent;
    if (!unit.isEmpty()) {
        exponent = unitExponent(unit);
        if (!exponent)
            return refused("Unknown unit: use Hz, kHz, MHz or GHz");
    }

    // The display's own form reads in megahertz: "0145.500.0".
    static const QRegularExpression displayForm(QStringLiteral("^([0-9]{1,4})\\.([0-9]{3})\\.([0-9])$"));
    // Tried before the plain decimal, whose pattern takes one point at most and would refuse this
    // form.
    if (const QRegularExpressionMatch shown = displayForm.match(number); shown.hasMatch()) {
        if (exponent.value_or(6) != 6)
            return refused("The display's form is in MHz");
        // The digits after the first point join into one fraction: "0145.500.0" becomes 0145 and
        // "5000", which is 145,500,000 Hz.
        return toHertz(shown.captured(1), shown.captured(2) + shown.captured(3), 6);
    }

    // Only the ASCII digits match, so toHertz() can rely on every character having a value from 0
    // to 9.
    static const QRegularExpression decimal(QStringLiteral("^([0-9]*)(?:[.,]([0-9]*))?$"));
    const QRegularExpressionMatch digits = decimal.match(number);
    if (!digits.hasMatch()) {
        if (number.count(QLatin1Char('.')) + number.count(QLatin1Char(',')) > 1)
            return refused("Two decimal points: not a frequency");
        return refused("Not a frequency: digits, then a unit");
    }
    const QString whole = digits.captured(1);
    const QString fraction = digits.captured(2);
    // The pattern also matches a lone point, which has no digits to read.
    if (whole.isEmpty() && fraction.isEmpty())
        return refused("Not a frequency: no digits");
    if (!exponent) {
        const bool hasPoint = number.contains(QLatin1Char('.')) || number.contains(QLatin1Char(','));
        // Compared on the digits, so that a long number is not converted first.
        QString significant = whole;
        while (significant.startsWith(QLatin1Char('0')))
            significant.remove(0, 1);
        // Fewer than five digits means below 10,000: "9999" is read as megahertz and "10000" as
        // hertz.
        const bool small = significant.size() < 5;
        exponent = hasPoint || small ? 6 : 0;
    }
    return toHertz(whole, fraction, *exponent);
}
