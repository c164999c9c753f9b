// SPDX-License-Identifier: GPL-3.0-or-later
// virtual-r7000: the receiver behind a pseudo-terminal, for trying the program without a radio
// and for tests that drive it as a separate process.

#include "platform/application/Errors.h"
#include "platform/application/TerminationSignals.h"
#include "tools/virtual-r7000/CivCodec.h"
#include "tools/virtual-r7000/EventLog.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/LineReader.h"
#include "tools/virtual-r7000/PacedLine.h"
#include "tools/virtual-r7000/PortRegistration.h"
#include "tools/virtual-r7000/ProgramOptions.h"
#include "tools/virtual-r7000/PseudoTerminal.h"
#include "tools/virtual-r7000/SpeakerOutput.h"
#include "tools/virtual-r7000/VirtualR7000.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace virtualr7000;

namespace {

void printLine(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    // Standard output is fully buffered when it is a pipe; without the flush a program reading it
    // would wait for the line.
    std::fflush(stdout);
}

void logTraffic(const VirtualR7000& radio)
{
    // Shows whole frames only: bytes that never form a frame do not appear here, and garbled ones
    // are logged by connectLine().
    QObject::connect(&radio, &VirtualR7000::frameHeard,
                     [](const QByteArray& frame) { logEvent(QStringLiteral("in   %1").arg(hexBytes(frame))); });
    QObject::connect(&radio, &VirtualR7000::frameSent,
                     [](const QByteArray& frame) { logEvent(QStringLiteral("out  %1").arg(hexBytes(frame))); });
}

// Bytes from the controller reach the radio only when both ends agree on the rate; a real
// radio would see framing errors otherwise. The setting is read at every arrival because the
// controller may change it at any time.
void connectLine(PseudoTerminal& terminal, VirtualR7000& radio, PacedLine& line, int baud)
{
    // The terminal and the radio are captured by reference, so both must outlive the connection;
    // baud is copied and stays the radio's rate for the whole run.
    QObject::connect(&terminal, &PseudoTerminal::received, &radio, [&terminal, &radio, baud](const QByteArray& bytes) {
        const int lineBaud = terminal.lineBaud();
        if (lineBaud == baud) {
            radio.receive(bytes);
            return;
        }
        logEvent(
            QStringLiteral("in   garbled at %1 baud (radio at %2): %3").arg(lineBaud).arg(baud).arg(hexBytes(bytes)));
        // The bytes still go to the radio object, which echoes and counts them but takes no frame
        // from them.
        radio.receiveGarbled(bytes);
    });
    // Echo, replies and broadcasts share this one path, so they reach the line in the order the
    // radio emits them.
    QObject::connect(&radio, &VirtualR7000::transmitted, &line, [&line](const QByteArray& bytes) { line.send(bytes); });
    QObject::connect(&terminal, &PseudoTerminal::controllerOpened,
                     [] { logEvent(QStringLiteral("controller opened the line")); });
    QObject::connect(&terminal, &PseudoTerminal::controllerClosed,
                     [] { logEvent(QStringLiteral("controller closed the line")); });
}

void connectFrontPanel(LineReader& input, FrontPanel& panel)
{
    QObject::connect(&input, &LineReader::lineRead, &panel, [&panel](const QString& line) {
        // An empty result means the command was accepted. A blank line gives no problem either and
        // is then left out of the log.
        const QString problem = panel.execute(line);
        if (!problem.isEmpty()) {
            // The operator at the panel reads standard output; the log keeps the record.
            printLine(problem);
            logEvent(QStringLiteral("panel: %1").arg(problem));
        } else if (!line.trimmed().isEmpty())
            logEvent(QStringLiteral("panel: %1").arg(line.simplified()));
    });
    QObject::connect(&input, &LineReader::finished,
                     [] { logEvent(QStringLiteral("panel: end of input, no more commands (quit with a signal)")); });
    QObject::connect(&panel, &FrontPanel::said, &panel, [](const QString& text) { printLine(text); });
    // Queued, so the command that asks to quit finishes first and the quit is handled by the
    // running event loop.
    QObject::connect(&panel, &FrontPanel::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("virtual-r7000"));
    // A reader of our output that goes away must not kill us before the clean-up.
    std::signal(SIGPIPE, SIG_IGN);

    const auto parsed = parseProgramOptions(QCoreApplication::arguments());
    // Help is a successful end: its text goes to standard output with status 0. A real mistake
    // goes to standard error with status 2.
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::fputs((error->text + QLatin1Char('\n')).toLocal8Bit().constData(), error->isHelp ? stdout : stderr);
        return error->isHelp ? 0 : 2;
    }
    // Refers into parsed, which lives until main() returns.
    const ProgramOptions& options = std::get<ProgramOptions>(parsed);

    // Locals are destroyed in reverse order, so the radio outlives the terminal, line, panel and
    // speaker declared after it, whose callbacks refer to it.
    VirtualR7000 radio;
    radio.setEcho(options.echo);
    radio.setAddress(options.address);
    radio.setAck(options.ack);

    std::unique_ptr<PseudoTerminal> terminal;
    try {
        terminal = std::make_unique<PseudoTerminal>(options.baud);
    } catch (const PseudoTerminalError& error) {
        std::fprintf(stderr, "virtual-r7000: %s\n", error.what());
        return 1;
    }
    TerminationSignals terminationSignals;
    // The callback holds a reference to the pointer, not a copy; the terminal is declared earlier
    // and so is still there while the line exists.
    PacedLine line(options.baud, [&terminal](QByteArrayView bytes) { terminal->write(bytes); });
    connectLine(*terminal, radio, line, options.baud);
    logTraffic(radio);

    FrontPanel panel(radio);
    LineReader input(STDIN_FILENO);
    connectFrontPanel(input, panel);
    // A pulled interface takes the device with it: the program ends, as the line does.
    QObject::connect(
        &radio, &VirtualR7000::hangUpRequested, &app,
        [] {
            // The connection is queued because the signal is emitted in the middle of a memory
            // command: the radio finishes with the bytes it was given before the program quits.
            logEvent(QStringLiteral("line dropped (hangup fault): quitting"));
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app, [](int signalNumber) {
        logEvent(QStringLiteral("signal %1: quitting").arg(signalNumber));
        QCoreApplication::quit();
    });

    // The device path is the first line on standard output in a normal start. It is printed before
    // the speaker and the registration are tried, so it can appear even if the program then ends
    // with status 1.
    printLine(terminal->devicePath());
    logEvent(QStringLiteral("IC-R7000 at address %1, %2 baud%3%4 on %5")
                 .arg(hexBytes(QByteArray(1, char(options.address))))
                 .arg(options.baud)
                 .arg(options.echo ? QStringLiteral(", bus echo") : QString())
                 .arg(options.ack ? QStringLiteral(", acknowledging") : QString())
                 .arg(terminal->devicePath()));

    // The sound asks this function whether there is a signal: true when the VFO frequency is among
    // the panel's active ones. It looks afresh at each call, so tuning and panel commands take
    // effect without further wiring.
    SpeakerOutput speaker([&radio, &panel] { return panel.activeFrequencies().contains(radio.frequency()); });
    // No output named means no speaker, which is not a failure; a named one that cannot be started
    // ends the program.
    if (!options.audioOutput.isEmpty()) {
        if (!speaker.start(options.audioOutput)) {
            logEvent(QStringLiteral("no speaker: %1").arg(speaker.error()));
            return 1;
        }
        logEvent(QStringLiteral("speaker on %1").arg(options.audioOutput));
    }

    // Declared last, so on return it is destroyed first, while the terminal whose path it was
    // given still exists. It stays empty when no registration was asked for.
    std::optional<PortRegistration> registration;
    if (options.registerDevice) {
        try {
            registration.emplace(terminal->devicePath());
        } catch (const Error& error) {
            logEvent(QStringLiteral("cannot list the device as a serial port: %1").arg(error.message()));
            return 1;
        }
        // The port name follows the device path as a line of its own, and only after the
        // registration has succeeded.
        printLine(registration->portName());
    }

    // Returning from here, rather than calling exit(), lets the destructors of the locals run.
    // quit() makes the status 0.
    return app.exec();
}
