// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LineSettings.h"
#include "types/ORVATypes.h"

#include "ui_TfrmReceiver.h"

#include <QByteArray>
#include <QMainWindow>
#include <QMap>
#include <QSslConfiguration>

#include <memory>
#include <optional>

class BookmarkDock;
class BookmarkList;
class LinkRadio;
class ListeningHistory;
class RestRecorder;
class TfrmListeningLog;
class AudioChannel;
class ScanLockouts;
class Scanner;
class TfrmScan;
struct ScanMaterial;
struct AudioSettings;
struct Bookmark;
class QHostAddress;
class ReceiverLink;
class Registry;
class RigctlServer;
class WebRemote;
class StatusLightController;
class TfrmMonitor;
class TfrmMemories;
class QTimer;
namespace ReceiverSettings {
struct Stored;
}
namespace FrequencyFile {
enum class Format;
}

// The receiver window: the one record of the program's state, and the handlers that drive the
// radio from the operator's controls and from the radio's own reports. The radio session itself
// is the ReceiverLink it holds; the window is its view, with the blocking wait and the handlers
// as glue.
class TfrmReceiver : public QMainWindow, private Ui::TfrmReceiver
{
    Q_OBJECT
    Q_PROPERTY(bool Ready READ GetReady WRITE SetReady NOTIFY ReadyChanged)
    Q_PROPERTY(qint64 Frequency READ GetFrequency WRITE SetFrequency NOTIFY FrequencyChanged)
    Q_PROPERTY(bool Simulation READ GetSimulation WRITE SetSimulation NOTIFY SimulationChanged)
    Q_PROPERTY(ORVATypes::TReceiverMode Mode READ GetMode WRITE SetMode NOTIFY ModeChanged)

public:
    explicit TfrmReceiver(QWidget* parent = nullptr);
    ~TfrmReceiver() override;

    bool GetReady() const;
    void SetReady(bool Value);
    qint64 GetFrequency() const;
    void SetFrequency(qint64 Value);
    bool GetSimulation() const;
    void SetSimulation(bool Value);
    TReceiverMode GetMode();
    void SetMode(TReceiverMode Value);

    // The radio session, for front-ends beside the window (the network server, the monitor).
    ReceiverLink* Link() const;

    // Serves the radio to rigctld clients on address and port for this run (port 0 takes any
    // free port). False, after telling the operator why, when nothing can listen there.
    bool ShareRadio(const QHostAddress& address, quint16 port);
    // The network server while the radio is shared, else null.
    RigctlServer* SharingServer() const;
    // Serves the browser remote's page on address and port for this run (WebSharing.cpp). False,
    // after telling the operator why, when nothing can listen there.
    bool ServeWebPage(const QHostAddress& address, quint16 port);
    // The page's server while it is served, else null.
    WebRemote* WebServer() const;
    // Who may use the page served next: the password's hash and TLS.
    void SetWebAccess(const QString& passwordHash, const std::optional<QSslConfiguration>& tls);
    // The radio's rests as the listening log records them, for a log file beside it.
    RestRecorder* Rests() const;
    // The radio's audio: the input chosen in the Tools menu, its squelch and recordings.
    AudioChannel* Audio() const;
    // The PC's scan, on the window's link and the squelch of its audio.
    Scanner* Scan() const;

signals:
    // Each is raised when the value a read of its property would give has changed.
    void ReadyChanged(bool Value);
    void FrequencyChanged(qint64 Value);
    void SimulationChanged(bool Value);
    void ModeChanged(ORVATypes::TReceiverMode Value);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Tests look at the window's state and call its routines through this one door.
    friend class ReceiverProbe;

    void changeEvent(QEvent* event) override;

    bool FOpen = false;
    // The radio's state (or simulation's) is the link's; these read it.
    bool FSimulation() const;
    qint64 FFreq() const;
    qint64 FSimFreq() const;
    TReceiverMode FMode() const;
    bool swGHz() const;

private:
    // Private routines.
    void DisplayHint();
    // Runs the link's search for the radio, handling events until it ends; true when found.
    bool WaitForFrequency();
    void SendFrequency(qint32 units);
    // False when the mode was not taken: the stand-in takes none from the selector, and
    // power-off is never sent.
    bool SendMode(TReceiverMode mode);
    void ShowFrequency(qint32 value);
    void StepFrequency(ArrowPair::Direction direction, qint32 step);
    // A step of any size from where the queued tunes leave the radio; a refusal is told.
    void TuneBy(qint64 hertz);
    void SetGhzSwitch(bool on);
    void CloseRadio();

    // Radio connection.
    void swOpenClick();
    void tmrTimeOutTimer();
    void pdGetFreqPacket(qint64 hertz);
    void pdGetFreqTXPacket(qint64 hertz);
    void pdGetModePacket(TReceiverMode mode);
    // A mode the radio answered when asked: shown, not sent back.
    void ShowReportedMode(TReceiverMode mode);
    void ShowAnswering(bool answering);
    // Panel 3's word on the connection, which closing takes back.
    void ShowConnectionStatus(const QString& text);
    void pdGetFreqStringPacket();
    void pdGetModeStringPacket();
    void pdGetModeTXTimeout();
    void pdComPortLost(const QString& summary, const QString& detail);
    void OpenRadio();
    void ShowNoPortFound();
    void FinishOpening();
    LineSettings ReadLineSettings() const;
    quint8 RadioAddress() const;
    // Raises the change signals of the properties whose read value has changed.
    void PublishChanges();

    // Tuning, mode and simulation.
    void fregGhzudChangingEx(ArrowPair::Direction direction);
    void frequd100MegChangingEx(ArrowPair::Direction direction);
    void frequd10MegChangingEx(ArrowPair::Direction direction);
    void frequd1MegChangingEx(ArrowPair::Direction direction);
    void frequp100KChangingEx(ArrowPair::Direction direction);
    void frequd10KChangingEx(ArrowPair::Direction direction);
    void freqUD1KChangingEx(ArrowPair::Direction direction);
    void frequd100ChangingEx(ArrowPair::Direction direction);
    void rgModeClick();
    void knobFreqChange(int detents);
    void cbSimClick();
    void mnuSimOnClick();

    // Frequency display.
    void tmrRefreshTimer();
    // As simulation begins or ends: the connected radio's frequency as the refresh shows it, or
    // else what a read of Frequency gives (the stand-in's, or the one held) as a plain number.
    void ShowCurrentFrequency();

    // Tuning on the display: wheel, digit cursor, typed frequency.
    void connectDisplayTuning();
    void ledOpFreqCellStepped(int cell, int steps);
    void ledOpFreqEditRequested();
    void edFrequencySubmitted(const QString& text);
    void edFrequencyCancelled();
    void refuseTypedFrequency(const QString& reason);
    void closeFrequencyEditor();

    // Layout, hints and menus.
    void FormActivate();
    void Help1Click();
    void mnuHintsClick();
    // A passing notice in the status bar (a refused step, an export done): it gives way to the
    // hint again after a few seconds.
    void ShowNotice(const QString& text);
    void btnSmallClick();
    void btnlargeClick();
    // F10 for the menu bar, and Tab along the window's layout.
    void setUpKeyboard();

    // About box.
    void mnuAboutClick();

    // CI-V traffic monitor.
    void mnuMonitorClick();
    // The memory channels window (MemoryChannels.cpp).
    void AddMemoriesMenu();
    void mnuMemoriesClick();
    // Sharing the radio on the network.
    void mnuShareRadioClick();
    void LoadSharing();
    void StopSharing();
    // The browser remote (WebSharing.cpp).
    void mnuWebRemoteClick();
    void mnuWebPasswordClick();
    void LoadWebSharing();
    void StopWebPage();
    // Bookmarks: the dock, tuning to one, adding the current frequency, the name shown.
    void createBookmarks();
    void TuneToBookmark(const Bookmark& bookmark);
    void mnuAddBookmarkClick();
    void mnuDeleteBookmarkClick();
    void ShowBookmarkName();
    void ShowRememberedBookmarks();
    void SaveBookmarkDock();
    // Bookmarks to and from Gqrx's and CHIRP's files: the menu commands ask for the file.
    void mnuImportBookmarksClick();
    void mnuExportBookmarksClick();
    // Adds the file's bookmarks not listed yet, and lists the rows that could not be used.
    void ImportBookmarks(const QString& path);
    // Writes every bookmark, whatever the filter shows.
    void ExportBookmarks(const QString& path, FrequencyFile::Format format);
    // The listening log.
    void createListeningLog();
    void mnuListeningLogClick();
    void ShowListeningLogNotSaved(const QString& text);
    // The data files found damaged at start (settings, bookmarks, listening log), told in one
    // message once the window is up.
    void ReportDamagedFiles();
    // The radio's audio.
    void createAudio();
    void ListAudioInputs(bool askSoundServer);
    void ChooseAudioInput(const QString& name);
    void ShowAudioLights();
    void ApplyAudioSettings(const AudioSettings& settings);
    void mnuAudioSettingsClick();
    void mnuRecordClick();
    // The PC's scan.
    void createScan();
    void restoreScan();
    void mnuScanClick();
    // The bookmarks, and the memory channels as last read, for a scan starting now.
    ScanMaterial ScanMaterialNow() const;

    // Settings and ports.
    void FormCreate();
    void FormClose();
    void comboPortChange();
    void comboPortExit();
    void comboRateExit();
    void comboRadioAddrExit();
    void LoadPortList();
    void LoadSettings();
    void ApplySettings(const ReceiverSettings::Stored& stored);
    void SaveSettings();
    void dockPanels(bool large);
    void fitToPanels();
    void fitToDock();
    void RestoreWindowPlace();
    void SaveWindowPlace();

    void createComponents();
    void connectHandlers();

    bool TimedOut = false;
    bool FreqReady = false;
    QByteArray SetRadio;
    // Set while the window itself changes the mode, whose selector it then moves itself.
    bool m_changingMode = false;
    std::unique_ptr<Registry> ORVANetReg;
    bool Bigerizer = false;
    QString m_typedFrequencyRefusal; // shown in the status bar while it stands
    QString m_connectionStatus; // the same for the connection's state
    QTimer* tmrNotice = nullptr; // ends the notice ShowNotice put in the status bar
    QString m_notice;

    // Components without a place on screen. The link holds the port, its matchers and the
    // reply timer.
    ReceiverLink* link = nullptr;
    StatusLightController* ledPort = nullptr;
    QTimer* tmrRefresh = nullptr;
    // Made at its first opening and kept, with its rows, while this window lives.
    TfrmMonitor* m_monitor = nullptr;
    TfrmMemories* m_memories = nullptr;
    bool m_closeAfterMemories = false; // a close waits for the memory window's question
    RigctlServer* m_sharing = nullptr;
    LinkRadio* m_sharedRadio = nullptr;
    WebRemote* m_webRemote = nullptr;
    QString m_webPasswordHash;
    std::optional<QSslConfiguration> m_webTls;
    BookmarkList* m_bookmarks = nullptr;
    BookmarkDock* dwBookmarks = nullptr;
    // Set until the dock's remembered place is restored, at the window's first showing.
    bool m_bookmarksShownAtStart = false;
    int m_designedWidth = 0; // of the window without a docked dock
    int m_undockedHeight = 0; // while the dock is docked, the fixed height the window will have back
    // The tag colours of the Gqrx files imported in this run, written back with their tags.
    QMap<QString, QString> m_bookmarkTagColours;
    RestRecorder* m_rests = nullptr;
    ListeningHistory* m_listening = nullptr;
    TfrmListeningLog* m_listeningLog = nullptr;
    QString m_listeningNotSaved; // shown in the status bar while saves fail
    bool m_listeningNotSavedTold = false;
    QString m_settingsNotice; // lines of the settings files skipped at start
    bool m_damagedFilesReported = false;
    // Not a child: Qt 6.4's sound input runs the event loop as it closes, so it must be gone
    // before the window's widgets are.
    std::unique_ptr<AudioChannel> m_audio;
    QMenu* mnuAudioInput = nullptr;
    QAction* mnuRecord = nullptr;
    Scanner* m_scanner = nullptr;
    std::unique_ptr<ScanLockouts> m_scanLockouts;
    TfrmScan* m_scanPanel = nullptr;

    // The property values last announced by the change signals, to tell a change from a repeat.
    struct PublishedValues
    {
        bool ready = false;
        qint64 frequency = 0;
        bool simulation = false;
        TReceiverMode mode = rmAM;
    };
    PublishedValues m_announced;
    PublishedValues CurrentValues() const;
};
