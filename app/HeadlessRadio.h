// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ServerOptions.h"
#include "link/LineSettings.h"
#include "link/ReceiverLink.h"

#include <QObject>
#include <QSslConfiguration>
#include <QString>

class AudioChannel;
class BookmarkList;
class ListeningHistory;
class Scanner;
struct ScanMaterial;
class LinkRadio;
class QTimer;
class RigctlServer;
class Scanner;
class WebRemote;

// Vexar without a window: opens the radio's port, looks for the radio with the link's search,
// and serves rigctld clients on it. One line per event goes to standard error.
class HeadlessRadio : public QObject
{
    Q_OBJECT
public:
    // ghzBand: the position of the radio's GHz band switch, which CI-V cannot read.
    // web: where the browser remote's page is served, if anywhere.
    HeadlessRadio(const LineSettings& line, bool ghzBand, const ListenAddress& listen,
                  const std::optional<ListenAddress>& web = std::nullopt, QObject* parent = nullptr);
    ~HeadlessRadio() override;

    // False, after saying why, when the port or the listening address cannot be had.
    bool start();
    // Stops serving and releases the port.
    void stop();
    // The radio session, for watchers such as the CI-V log.
    ReceiverLink* link() const { return m_link; }
    // The network servers' squelch and signal strength, and the page's level, come from this audio.
    void setAudio(const AudioChannel* audio);
    // rigctld clients start and stop this scan (--scan).
    void setScanner(Scanner* scanner);

    // What the page lists and works besides the radio: the bookmarks, the listening log, and
    // the scan of the list named by --scan (none without it).
    void setWebFeatures(BookmarkList* bookmarks, const ListeningHistory* history, Scanner* scanner);

    // Who may use the page: the password's hash and TLS (app/WebAccessOptions).
    void setWebAccess(const QString& passwordHash, const std::optional<QSslConfiguration>& tls);

    // The pause between one search that found nothing and the next.
    static constexpr int SearchPauseMs = 2000;

signals:
    // The port went away; the program ends with an error.
    void failed();
    // The search found the radio.
    void found();

private:
    void search();
    void searchEnded(ReceiverLink::Outcome outcome);
    bool startWeb();

    LineSettings m_line;
    ListenAddress m_listen;
    ReceiverLink* m_link;
    LinkRadio* m_radio;
    RigctlServer* m_server;
    std::optional<ListenAddress> m_webListen;
    WebRemote* m_web = nullptr;
    QTimer* m_searchPause;
    bool m_quietSearch = false;
};

// Writes one line to standard error, as "vexar: text".
void logLine(const QString& text);
