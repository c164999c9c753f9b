// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/ModemLine.h"

#include <QStringList>

namespace {

struct LineName
{
    SquelchLine::Line line;
    const char* name;
};
// Both parse() and text() look lines up here: a Line without an entry could not be parsed and
// would give an empty name.
constexpr LineName LineNames[] = {
    {SquelchLine::Line::Cts, "cts"},
    {SquelchLine::Line::Dsr, "dsr"},
    {SquelchLine::Line::Dcd, "dcd"},
    {SquelchLine::Line::Ri, "ri"},
};

} // namespace

// Case and surrounding spaces do not matter: " DCD:Low " gives Dcd with openWhenLow set.
std::optional<SquelchLine> SquelchLine::parse(const QString& text)
{
    const QStringList parts = text.trimmed().toLower().split(QLatin1Char(':'));
    if (parts.size() > 2 || (parts.size() == 2 && parts.at(1) != QLatin1String("low")))
        return std::nullopt;
    for (const LineName& known : LineNames) {
        // A second part has already been checked to be "low", so the number of parts alone gives
        // openWhenLow.
        if (parts.at(0) == QLatin1String(known.name))
            return SquelchLine{known.line, parts.size() == 2};
    }
    return std::nullopt;
}

QString SquelchLine::text() const
{
    QString name;
    for (const LineName& known : LineNames) {
        if (known.line == line)
            name = QLatin1String(known.name);
    }
    return openWhenLow ? name + QStringLiteral(":low") : name;
}
