// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ServerOptions.h"

#include <QSslConfiguration>
#include <QString>

#include <optional>

// Who may use the browser remote, from the files the command line names: the password's hash
// (--web-password-file) and TLS (--web-cert, --web-key).
struct WebAccess
{
    QString passwordHash; // empty: no password given
    std::optional<QSslConfiguration> tls;
};

// The files read; nullopt, with error saying which file and why, when one cannot be used.
std::optional<WebAccess> loadWebAccess(const ServerOptions& options, QString& error);

// The one warning for a page served beyond this computer without TLS.
QString clearTextWarning();
