// SPDX-License-Identifier: GPL-3.0-or-later
// The browser remote's part of the program's feature cores: the bookmarks, the listening log and
// the scan, each sent to a browser as it connects and again to every browser as it changes.

#include "web/WebRemote.h"

#include "bookmarks/BookmarkList.h"
#include "link/ReceiverLink.h"
#include "listening/ListeningHistory.h"
#include "scan/ScanList.h"
#include "web/RemoteBookmarks.h"
#include "web/RemoteLog.h"
#include "web/RemoteScan.h"
#include "web/WebClient.h"

void WebRemote::setBookmarks(BookmarkList* bookmarks)
{
    m_bookmarks->setList(bookmarks);
}

void WebRemote::setListeningHistory(const ListeningHistory* history)
{
    if (m_history)
        disconnect(m_history, nullptr, this, nullptr);
    m_history = history;
    if (history) {
        for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(history, changed, this, &WebRemote::publishLog);
        connect(history, &QAbstractItemModel::modelReset, this, &WebRemote::publishLog);
    }
    publishLog();
}

void WebRemote::setScanner(Scanner* scanner)
{
    m_scan->setScanner(scanner);
}

// A browser hears of what the program has: the page shows no panel for what it has not.
void WebRemote::sendFeatures(WebClient* client)
{
    if (m_bookmarks->hasList())
        m_bookmarks->show(client, {}, 0);
    if (m_history)
        client->sendLatest("log", RemoteLog::latest(m_history));
    if (m_scan->hasScanner())
        client->sendLatest("scan", m_scan->state());
}

bool WebRemote::obeyFeature(WebClient* client, const RemoteCommand& command)
{
    switch (command.kind) {
    case RemoteCommand::Kind::Bookmarks:
        if (m_bookmarks->hasList())
            m_bookmarks->show(client, command.text, command.index);
        else
            client->sendError(QStringLiteral("no bookmarks in this run of Vexar"));
        return true;
    case RemoteCommand::Kind::Bookmark:
        tuneToBookmark(client, command.index, command.hertz);
        return true;
    case RemoteCommand::Kind::Scan:
        if (const QString refused = m_scan->obey(command.scan); !refused.isEmpty())
            client->sendError(refused);
        return true;
    case RemoteCommand::Kind::Tune:
    case RemoteCommand::Kind::Step:
    case RemoteCommand::Kind::Typed:
    case RemoteCommand::Kind::Mode:
    case RemoteCommand::Kind::Audio:
        return false;
    }
    return false;
}

void WebRemote::tuneToBookmark(WebClient* client, int index, qint64 hertz)
{
    QString problem;
    const std::optional<Bookmark> bookmark = m_bookmarks->chosen(index, hertz, &problem);
    if (!bookmark) {
        client->sendError(problem);
        return;
    }
    if (!m_link->ready()) {
        client->sendError(QStringLiteral("no radio: connect it in Vexar first"));
        return;
    }
    // As the window's bookmarks tune: the frequency as a typed one (refused in words on the far
    // side of the band switch, and then nothing is sent), then the bookmark's mode, each as a
    // browser's own tune and mode are sent.
    if (const std::optional<QString> refused = m_link->tuneRefusal(bookmark->hertz)) {
        client->sendError(*refused);
        return;
    }
    RemoteCommand tuning;
    tuning.kind = RemoteCommand::Kind::Tune;
    tuning.hertz = bookmark->hertz;
    obey(client, tuning);
    RemoteCommand mode;
    mode.kind = RemoteCommand::Kind::Mode;
    mode.mode = bookmark->mode;
    obey(client, mode);
}

void WebRemote::publishLog()
{
    if (!m_history)
        return;
    const QByteArray log = RemoteLog::latest(m_history);
    for (WebClient* client : std::as_const(m_clients))
        client->sendLatest("log", log);
}

void WebRemote::publishScan()
{
    if (!m_scan->hasScanner())
        return;
    const QByteArray scan = m_scan->state();
    for (WebClient* client : std::as_const(m_clients))
        client->sendLatest("scan", scan);
}
