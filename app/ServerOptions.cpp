// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ServerOptions.h"

#include <QCommandLineParser>

#include <stdexcept>

namespace {

// Registers the options for sharing the radio and running without a window, and reads them back
// into a ServerOptions. The names are kept once here, because addServerOptions, readServerOptions
// and the error messages must agree on them. Reading needs a parser that has these options and has
// already parsed the arguments. The first value that does not pass its check throws through
// refuse, so a returned ServerOptions has passed every check made here.
const QString Headless = QStringLiteral("headless");
const QString Rigctld = QStringLiteral("rigctld");
const QString Web = QStringLiteral("web");
const QString WebPasswordFile = QStringLiteral("web-password-file");
const QString WebCert = QStringLiteral("web-cert");
const QString WebKey = QStringLiteral("web-key");
const QString WebHashPassword = QStringLiteral("web-hash-password");
const QString Port = QStringLiteral("port");
const QString Baud = QStringLiteral("baud");
const QString Address = QStringLiteral("address");
const QString GhzBand = QStringLiteral("ghz-band");

// Takes the option's name without its dashes. Both texts are filled in by one arg call, so a %2 in
// the typed value stays as typed.
[[noreturn]] void refuse(const QString& option, const QString& value)
{
    throw std::invalid_argument(QStringLiteral("Invalid value for --%1: '%2'.").arg(option, value).toStdString());
}

} // namespace

std::optional<ListenAddress> parseListenAddress(const QString& text)
{
    QString host = QStringLiteral("127.0.0.1");
    QString port = text;
    // The last colon parts host from port, since an IPv6 address has colons of its own: [::1]:4532
    // gives [::1] and 4532. Without a colon the whole text is the port and the host stays
    // 127.0.0.1.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        host = text.left(colon);
        port = text.mid(colon + 1);
        // QHostAddress takes an IPv6 address without its brackets, so [::1] becomes ::1.
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const uint number = port.toUInt(&ok);
    const QHostAddress address(host);
    // The range is checked before the cast to quint16, which would turn 70000 into 4464.
    // QHostAddress looks up no names, so localhost:4532 is refused, as is :4532 with its empty
    // host.
    if (!ok || number > 65535 || address.isNull())
        return std::nullopt;
    return ListenAddress{address, quint16(number)};
}

// An option with a value name, such as FILE, takes a value; one without is a switch read with
// isSet. No defaults are given, so the value of an absent option reads as an empty string.
void addServerOptions(QCommandLineParser& parser)
{
    parser.addOption(
        {Headless, QStringLiteral("Run without a window: connect to the radio and serve rigctld clients.")});
    parser.addOption({Rigctld,
                      QStringLiteral("Share the radio with rigctld clients on [ADDRESS:]PORT (a bare port listens on "
                                     "127.0.0.1 only; rigctld's usual port is 4532)."),
                      QStringLiteral("[ADDRESS:]PORT")});
    parser.addOption({Web,
                      QStringLiteral("Serve the remote-control page to browsers on [ADDRESS:]PORT (a bare port listens "
                                     "on 127.0.0.1 only)."),
                      QStringLiteral("[ADDRESS:]PORT")});
    parser.addOption({WebPasswordFile,
                      QStringLiteral("The web page's password, as the hash that --web-hash-password writes; needed to "
                                     "serve the page beyond 127.0.0.1."),
                      QStringLiteral("FILE")});
    parser.addOption({WebCert, QStringLiteral("The web page's TLS certificate (PEM), with --web-key: https."),
                      QStringLiteral("FILE")});
    parser.addOption({WebHashPassword, QStringLiteral("Read the web page's password on standard input, write its "
                                                      "salted hash for --web-password-file, and end.")});
    parser.addOption({WebKey, QStringLiteral("The web page's TLS private key (PEM, unencrypted)."),
                      QStringLiteral("FILE")});
    parser.addOption(
        {Port, QStringLiteral("Headless: the radio's serial port instead of the stored one."), QStringLiteral("COMn")});
    parser.addOption(
        {Baud, QStringLiteral("Headless: the line's baud rate instead of the stored one."), QStringLiteral("N")});
    parser.addOption({Address, QStringLiteral("Headless: the radio's CI-V address (decimal, or hex as 0x08)."),
                      QStringLiteral("N")});
    parser.addOption({GhzBand,
                      QStringLiteral("Headless: how the radio's GHz band switch is set (on: 1025 to 2000 MHz), instead "
                                     "of the stored setting."),
                      QStringLiteral("on|off")});
}

ServerOptions readServerOptions(const QCommandLineParser& parser)
{
    ServerOptions options;
    options.headless = parser.isSet(Headless);
    // An absent option leaves its optional empty, which lets the caller tell it from a given value
    // and put its own default or stored setting in.
    if (parser.isSet(Rigctld)) {
        options.rigctld = parseListenAddress(parser.value(Rigctld));
        if (!options.rigctld)
            refuse(Rigctld, parser.value(Rigctld));
    }
    if (parser.isSet(Web)) {
        options.web = parseListenAddress(parser.value(Web));
        if (!options.web)
            refuse(Web, parser.value(Web));
    }
    options.webPasswordFile = parser.value(WebPasswordFile);
    options.webCertificate = parser.value(WebCert);
    options.webKey = parser.value(WebKey);
    options.hashWebPassword = parser.isSet(WebHashPassword);
    // Certificate and key go together. When just one is given, the message names that one and its
    // path.
    if (options.webCertificate.isEmpty() != options.webKey.isEmpty())
        refuse(options.webKey.isEmpty() ? WebCert : WebKey,
               options.webKey.isEmpty() ? options.webCertificate : options.webKey);
    if (parser.isSet(Port)) {
        const QString value = parser.value(Port);
        bool ok = false;
        // The prefix may be in either case: com12 gives 12. Without it ok stays false, so a bare
        // 12 is refused, and COM0 fails the lower bound.
        const int number = value.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive) ? value.mid(3).toInt(&ok) : 0;
        if (!ok || number < 1)
            refuse(Port, value);
        options.comNumber = number;
    }
    if (parser.isSet(Baud)) {
        bool ok = false;
        const int baud = parser.value(Baud).toInt(&ok);
        if (!ok || baud <= 0)
            refuse(Baud, parser.value(Baud));
        options.baud = baud;
    }
    if (parser.isSet(Address)) {
        bool ok = false;
        // Base 0 goes by the prefix as in C: 8 and 0x08 both give 8, and a leading 0 alone means
        // octal. The limit is checked before the value is narrowed to quint8.
        const uint address = parser.value(Address).toUInt(&ok, 0);
        if (!ok || address > 0xDF)
            refuse(Address, parser.value(Address));
        options.radioAddress = quint8(address);
    }
    if (parser.isSet(GhzBand)) {
        const QString value = parser.value(GhzBand);
        // Only these exact lower-case words pass, so On is refused rather than read as off.
        if (value != QLatin1String("on") && value != QLatin1String("off"))
            refuse(GhzBand, value);
        options.ghzBand = value == QLatin1String("on");
    }
    return options;
}
