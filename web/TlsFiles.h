// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSslConfiguration>
#include <QString>

// The page's TLS certificate and private key, from PEM files (--web-cert, --web-key).
struct TlsFiles
{
    QSslConfiguration configuration;
    QString error; // why they could not be used; empty when configuration holds them
    bool ok() const { return error.isEmpty(); }
};

TlsFiles loadTlsFiles(const QString& certificatePath, const QString& keyPath);
