// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

class QCommandLineParser;

// The command-line options for sharing the radio and for running without a window.
struct ListenAddress
{
    QHostAddress address;
    quint16 port = 0;
};

struct ServerOptions
{
    bool headless = false;
    std::optional<ListenAddress> rigctld;
    // The browser remote's page (--web), in the window or headless.
    std::optional<ListenAddress> web;
    // The page's password hash file and TLS files (--web-password-file, --web-cert, --web-key).
    QString webPasswordFile;
    QString webCertificate;
    QString webKey;
    // --web-hash-password: read a password on standard input, write its hash, and end.
    bool hashWebPassword = false;
    // Overrides of the stored line settings, for headless mode.
    std::optional<int> comNumber;
    std::optional<qint32> baud;
    std::optional<quint8> radioAddress;
    // The position of the radio's GHz band switch (true: 1025-2000 MHz), instead of the stored
    // one; it cannot be read over CI-V.
    std::optional<bool> ghzBand;
};

// "4532" (on 127.0.0.1), "0.0.0.0:4532", "[::1]:4532" (port 0: any free one, which the program
// reports); nullopt for anything else. A bare port
// never listens beyond this machine: that takes an address written out.
std::optional<ListenAddress> parseListenAddress(const QString& text);

void addServerOptions(QCommandLineParser& parser);
// Throws std::invalid_argument with a message naming the option that is wrong.
ServerOptions readServerOptions(const QCommandLineParser& parser);
