// SPDX-License-Identifier: GPL-3.0-or-later
// The data files found damaged at start, told once in one message: each file and what happened
// to it in the text, the lines that could not be read behind the details.

#include "receiver/TfrmReceiver.h"

#include "bookmarks/BookmarkList.h"
#include "listening/ListeningHistory.h"
#include "platform/application/Messages.h"

#include <QStringList>

void TfrmReceiver::ReportDamagedFiles()
{
    QStringList summaries;
    QStringList details;
    const auto add = [&](const QString& summary, const QString& detail) {
        if (summary.isEmpty())
            return;
        summaries.append(summary);
        details.append(detail);
    };
    if (!m_settingsNotice.isEmpty())
        add(QStringLiteral("Settings: %1.").arg(m_settingsNotice), QString());
    if (m_bookmarks)
        add(m_bookmarks->loadSummary(), m_bookmarks->loadReport());
    if (m_listening)
        add(m_listening->loadSummary(), m_listening->loadReport());
    if (summaries.isEmpty())
        return;
    details.removeAll(QString());
    Messages::ShowMessage(QStringLiteral("Some of the program's files were damaged:\n\n") + summaries.join(u"\n\n"),
                          details.join(u"\n\n"));
}
