// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/RemoteState.h"

#include "audio/AudioChannel.h"
#include "formats/ModeText.h"
#include "frequency/DisplayDigits.h"
#include "link/FrequencyShown.h"
#include "link/ReceiverLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace RemoteState {

namespace {

// The step of each of the display's character cells, null for the points and the band digit, so
// that the page's arrows step the digit they mark as the window's do.
QJsonArray cellSteps()
{
    QJsonArray steps;
    const QList<int> cells = DisplayDigits::digitCells();
    const int count = cells.isEmpty() ? 0 : cells.last() + 1;
    for (int cell = 0; cell < count; ++cell) {
        const std::optional<qint64> decade = DisplayDigits::decadeOfCell(cell);
        steps.append(decade && cell != DisplayDigits::GHzCell ? QJsonValue(double(*decade)) : QJsonValue());
    }
    return steps;
}

} // namespace

QByteArray state(const ReceiverLink& link, const AudioChannel* audio)
{
    const std::optional<qint64> hertz = link.currentFrequency();
    const std::optional<TReceiverMode> mode = link.currentMode();
    const std::optional<bool> squelch = audio ? audio->squelchOpen() : std::nullopt;
    const QJsonObject object{
        {QStringLiteral("type"), QStringLiteral("state")},
        {QStringLiteral("ready"), link.ready()},
        {QStringLiteral("frequency"), frequencyShown(link)},
        {QStringLiteral("hertz"), hertz ? QJsonValue(double(*hertz)) : QJsonValue()},
        {QStringLiteral("mode"), mode ? QJsonValue(ModeText::name(*mode)) : QJsonValue()},
        {QStringLiteral("squelch"), squelch ? QJsonValue(*squelch) : QJsonValue()},
        {QStringLiteral("decades"), cellSteps()},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray level(double db)
{
    // A tenth of a decibel is all a meter shows.
    const QJsonObject object{{QStringLiteral("type"), QStringLiteral("level")},
                             {QStringLiteral("db"), std::round(db * 10.0) / 10.0}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace RemoteState
