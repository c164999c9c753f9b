// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/RemoteLog.h"

#include "formats/ModeText.h"
#include "frequency/FrequencyText.h"
#include "listening/ListeningHistory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace RemoteLog {

// Builds the log message from the end of the history, walking backwards so that the newest row
// comes first.
QByteArray latest(const ListeningHistory* history)
{
    QJsonArray rows;
    const int count = history ? history->rowCount() : 0;
    // With 25 rows, indexes 24 down to 5 are sent. With no history or an empty one, index starts
    // at -1 and the loop is skipped.
    for (int index = count - 1; index >= 0 && rows.size() < LatestRows; --index) {
        const ListeningRow& row = history->row(index);
        rows.append(QJsonObject{
            {QStringLiteral("start"), ListeningCsv::timeText(row.start)},
            {QStringLiteral("hertz"), double(row.hertz)},
            {QStringLiteral("frequency"), megahertzText(row.hertz)},
            {QStringLiteral("mode"), row.mode ? QJsonValue(ModeText::name(*row.mode)) : QJsonValue()},
            {QStringLiteral("seconds"), ListeningCsv::secondsText(row.restMs)},
            {QStringLiteral("bookmark"), row.bookmark.left(MostChars)},
        });
    }
    // The message is built even without rows, as an empty array, so a browser can tell an empty
    // log from no answer.
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("log")}, {QStringLiteral("rows"), rows}})
        .toJson(QJsonDocument::Compact);
}

} // namespace RemoteLog
