// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/HeadlessAudio.h"
#include "audio/AudioChannel.h"
#include "audio/AudioInputs.h"
#include "app/HeadlessRadio.h"
#include "app/HeadlessScan.h"
#include "app/WebAccessOptions.h"
#include "bookmarks/BookmarkList.h"
#include "listening/ListeningHistory.h"
#include "listening/ListeningLogFile.h"
#include "listening/RestRecorder.h"
#include "monitor/TrafficLog.h"
#include "platform/application/Errors.h"
#include "platform/application/Guard.h"
#include "platform/application/TerminationSignals.h"
#include "platform/registry/SerialPortMap.h"
#include "receiver/TfrmReceiver.h"
#include "scan/Scanner.h"
#include "server/RigctlServer.h"
#include "settings/ReceiverSettings.h"

#include <QApplication>

#include "web/PasswordHash.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <memory>

namespace {

// --civ-log: every frame on the line appended to a file. Asked for and impossible to keep, the
// program says so and does not start without it.
bool startCivLog(ReceiverLink* link, const QString& path, std::unique_ptr<TrafficLog>& log)
{
    if (path.isEmpty())
        return true;
    try {
        log = std::make_unique<TrafficLog>(link, path);
        return true;
    } catch (const Error& error) {
        std::fprintf(stderr, "vexar: %s\n", qPrintable(error.message()));
        return false;
    }
}

// --listening-rest for the rests, and --listening-log: the rests appended to a file. Asked for
// and impossible to keep, as --civ-log.
bool startListeningLog(RestRecorder* rests, const CommandLine& commandLine, std::unique_ptr<ListeningLogFile>& log)
{
    if (const std::optional<int> seconds = commandLine.listeningRestSeconds())
        rests->setMinimumRestMs(qint64(*seconds) * 1000);
    const QString path = commandLine.listeningLogPath();
    if (path.isEmpty())
        return true;
    try {
        log = std::make_unique<ListeningLogFile>(rests, path);
        return true;
    } catch (const Error& error) {
        std::fprintf(stderr, "vexar: %s\n", qPrintable(error.message()));
        return false;
    }
}

QStringList argumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// No window and no display: the radio on the stored settings or the command line's, served to
// rigctld clients until a signal ends the run.
int runHeadless(int argc, char* argv[], const ServerOptions& options, const CommandLine& commandLine)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexar"));
    // Taken first, so that a signal during the start waits in the event loop and ends the run in
    // order instead of killing it.
    TerminationSignals terminationSignals;
    runGuarded([] { SerialPortMap::refresh(); });

    // The settings the window stored last, or its first-run choices; the command line's win.
    const ReceiverSettings::Stored stored = ReceiverSettings::load();
    LineSettings line;
    try {
        QStringList ports;
        for (const SerialPortMap::ListedPort& port :
             SerialPortMap::listedPorts().value_or(QList<SerialPortMap::ListedPort>{}))
            ports.append(port.portName);
        line = ReceiverSettings::lineSettings(stored, ports, {options.comNumber, options.baud, options.radioAddress});
    } catch (const Error& error) {
        logLine(
            QStringLiteral("error: %1; choose it in the window, or give it on the command line").arg(error.message()));
        return 1;
    }

    HeadlessRadio radio(line, options.ghzBand.value_or(stored.ghzBand),
                        options.rigctld.value_or(ListenAddress{QHostAddress::LocalHost, RigctlServer::DefaultPort}),
                        options.web);
    QObject::connect(&terminationSignals, &TerminationSignals::received, &application, [](int number) {
        logLine(QStringLiteral("signal %1: stopping").arg(number));
        QCoreApplication::exit(0);
    });
    QString webProblem;
    const std::optional<WebAccess> webAccess = loadWebAccess(options, webProblem);
    if (!webAccess) {
        logLine(QStringLiteral("error: %1").arg(webProblem));
        return 1;
    }
    radio.setWebAccess(webAccess->passwordHash, webAccess->tls);
    QObject::connect(&radio, &HeadlessRadio::failed, &application, [] { QCoreApplication::exit(1); });
    std::unique_ptr<TrafficLog> civLog;
    if (!startCivLog(radio.link(), commandLine.civLogPath(), civLog))
        return 1;
    // The rests are named from the bookmarks the window keeps, read once at the start.
    std::unique_ptr<ListeningLogFile> listeningLog;
    std::unique_ptr<BookmarkList> bookmarks;
    RestRecorder rests;
    const ScanOptions& scanOptions = commandLine.scanOptions();
    if (!commandLine.listeningLogPath().isEmpty() || !scanOptions.list.isEmpty() || options.web) {
        bookmarks = std::make_unique<BookmarkList>();
        if (!bookmarks->loadReport().isEmpty())
            logLine(QStringLiteral("error: %1").arg(bookmarks->loadReport()));
    }
    // The page shows the window's listening log, which then goes on here as it does in the window.
    std::unique_ptr<ListeningHistory> history;
    if (options.web) {
        history = std::make_unique<ListeningHistory>();
        if (!history->loadReport().isEmpty())
            logLine(QStringLiteral("error: %1").arg(history->loadSummary()));
        QObject::connect(&rests, &RestRecorder::rested, history.get(), &ListeningHistory::append);
        QObject::connect(history.get(), &ListeningHistory::saveFailed, history.get(),
                         [](const QString& text) { logLine(QStringLiteral("error: %1").arg(text)); });
    }
    if (!commandLine.listeningLogPath().isEmpty() || options.web) {
        rests.setBookmarkNames([&bookmarks](qint64 hertz) { return bookmarks->nameAt(hertz); });
        rests.watch(radio.link());
    }
    if (!startListeningLog(&rests, commandLine, listeningLog))
        return 1;
    HeadlessAudio audio(radio.link(), commandLine.audioOptions());
    radio.setAudio(audio.channel());
    // The --listening-log rows name the recordings made during their rests, as the window's do.
    QObject::connect(audio.channel(), &AudioChannel::recordingStarted, &rests, &RestRecorder::takeRecording);
    // --scan: the list is found before the port opens, so that a name that names nothing is said at once.
    std::unique_ptr<HeadlessScan> scan;
    if (!scanOptions.list.isEmpty()) {
        scan = std::make_unique<HeadlessScan>(radio.link(), audio.channel(), &rests, scanOptions);
        if (!scan->prepare(bookmarks->bookmarks()))
            return 1;
        Scanner* scanner = scan->scanner();
        audio.setFrequencySource([scanner]() -> std::optional<qint64> {
            if (!scanner->isActive() || !scanner->channel())
                return std::nullopt;
            return scanner->channel()->hertz;
        });
        QObject::connect(&radio, &HeadlessRadio::found, scan.get(), &HeadlessScan::start);
        radio.setScanner(scanner);
    }
    radio.setWebFeatures(bookmarks.get(), history.get(), scan ? scan->scanner() : nullptr);
    if (!radio.start())
        return 1;
    const int status = QCoreApplication::exec();
    radio.stop();
    return status;
}

int runWindow(int argc, char* argv[], const ServerOptions& options, const CommandLine& commandLine)
{
    QApplication application(argc, argv);
    // The title captions the message boxes (Messages); as a display name Qt would also append
    // it to the window's own caption. The name is also the window's class (WM_CLASS), which the
    // desktop entry's StartupWMClass names so that taskbars group the window under its entry.
    QApplication::setApplicationName(QStringLiteral("vexar"));
    // Wayland compositors match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vexar.Vexar"));
    // A signal to end closes the window as its close button does: the radio closed, the port
    // released, the settings saved. Taken before the window exists, so that one arriving while
    // it starts waits in the event loop instead of killing the program.
    TerminationSignals terminationSignals;

    // The window reads the port list from the map, so it must be up to date first.
    // A map that cannot be saved leaves the ports listed last time; that is no reason not to start.
    runGuarded([] { SerialPortMap::refresh(); });

    TfrmReceiver frmReceiver;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &frmReceiver,
                     [&frmReceiver] { frmReceiver.close(); });
    std::unique_ptr<TrafficLog> civLog;
    if (!startCivLog(frmReceiver.Link(), commandLine.civLogPath(), civLog))
        return 1;
    std::unique_ptr<ListeningLogFile> listeningLog;
    if (!startListeningLog(frmReceiver.Rests(), commandLine, listeningLog))
        return 1;
    if (options.rigctld)
        frmReceiver.ShareRadio(options.rigctld->address, options.rigctld->port);
    if (options.web) {
        QString webProblem;
        const std::optional<WebAccess> webAccess = loadWebAccess(options, webProblem);
        if (!webAccess) {
            std::fprintf(stderr, "vexar: %s\n", qPrintable(webProblem));
            return 1;
        }
        frmReceiver.SetWebAccess(webAccess->passwordHash, webAccess->tls);
        frmReceiver.ServeWebPage(options.web->address, options.web->port);
    }
    frmReceiver.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    // Before the application object, which would need a display.
    const CommandLine commandLine(argumentList(argc, argv));
    if (!commandLine.startsProgram())
        return commandLine.finish();

    // The sound server is asked for its inputs, which takes an application object but no display.
    if (commandLine.audioOptions().listInputs) {
        QCoreApplication application(argc, argv);
        std::fputs(AudioInputs::listing().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const ServerOptions& options = commandLine.serverOptions();
    if (options.hashWebPassword) {
        // The password is read from standard input, never from the command line, which others see.
        std::string line;
        std::getline(std::cin, line);
        const QString password = QString::fromStdString(line).remove(QLatin1Char('\r'));
        if (password.isEmpty()) {
            std::fputs("vexar: no password on standard input\n", stderr);
            return 1;
        }
        std::printf("%s\n", qPrintable(PasswordHash::make(password)));
        return 0;
    }
    return options.headless ? runHeadless(argc, argv, options, commandLine)
                            : runWindow(argc, argv, options, commandLine);
}
