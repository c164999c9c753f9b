// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/ProgramOptions.h"

#include "tools/virtual-r7000/BaudRates.h"
#include "tools/virtual-r7000/CivCodec.h"

#include <QCommandLineParser>

namespace virtualr7000 {

// Builds the option set, parses the arguments against it and turns the values into a
// ProgramOptions, stopping at the first problem with an OptionsError. Nothing is printed and the
// program is not ended here; both are left to the caller, who tells help from an error by isHelp.
// Options left out take their default text, which passes through the same checks as typed values.
std::variant<ProgramOptions, OptionsError> parseProgramOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A virtual IC-R7000 receiver on a pseudo-terminal. Prints the device path (and, with "
                       "--register, its COM name) on standard output; reads front-panel commands from standard "
                       "input: tune HZ, mode AM|FMW|FMN|SSB, ghz on|off, silent on|off, noise N, the memory "
                       "commands (memory, recall, vfo, blank, mute, hangup; see help), quit."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("The radio's baud rate (default 9600)."),
                                  QStringLiteral("N"), QStringLiteral("9600"));
    const QCommandLineOption noEcho(QStringLiteral("no-echo"),
                                    QStringLiteral("No bus echo of the controller's bytes."));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("The radio's CI-V address in hex (default 08)."),
                                     QStringLiteral("HEX"), QStringLiteral("08"));
    const QCommandLineOption ack(QStringLiteral("ack"),
                                 QStringLiteral("Answer set commands with FB, or FA when refused."));
    const QCommandLineOption registerDevice(QStringLiteral("register"),
                                            QStringLiteral("List the device in the serial-port map while running."));
    const QCommandLineOption audio(QStringLiteral("audio"),
                                   QStringLiteral("Play the speaker into this sound output (a PulseAudio sink name or "
                                                  "description): a hiss, and a tone on the active frequencies."),
                                   QStringLiteral("SINK"));
    parser.addOptions({baud, noEcho, address, ack, registerDevice, audio});

    // parse() reports a problem by returning false, whereas process() would print it and exit.
    if (!parser.parse(arguments))
        return OptionsError{parser.errorText()};
    // Help comes before the value checks, so it is shown even beside a bad --baud; an unknown
    // option has already been reported above.
    if (parser.isSet(help))
        return OptionsError{parser.helpText(), true};
    if (!parser.positionalArguments().isEmpty())
        return OptionsError{QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first())};

    ProgramOptions options;
    bool ok = false;
    // Text that is no number leaves ok false; a number must also be a rate speedForBaud knows.
    options.baud = parser.value(baud).toInt(&ok);
    if (!ok || !speedForBaud(options.baud))
        return OptionsError{QStringLiteral("--baud needs a standard rate, not %1").arg(parser.value(baud))};

    // The text is read as hex, so "10" means 16.
    const uint radioAddress = parser.value(address).toUInt(&ok, 16);
    // 00 is the broadcast address and FA..FF are the bus's own codes: no station has them.
    if (!ok || radioAddress == BroadcastAddress || radioAddress >= NotGood)
        return OptionsError{
            QStringLiteral("--address needs a hex address from 01 to F9, not %1").arg(parser.value(address))};
    // The narrowing loses nothing, as the check above keeps the value below NotGood.
    options.address = quint8(radioAddress);
    options.echo = !parser.isSet(noEcho);
    options.ack = parser.isSet(ack);
    options.registerDevice = parser.isSet(registerDevice);
    // Without --audio this is an empty string, since the option has no default, and that means no
    // sound output.
    options.audioOutput = parser.value(audio);
    return options;
}

} // namespace virtualr7000
