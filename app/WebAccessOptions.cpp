// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WebAccessOptions.h"

#include "formats/TextFile.h"
#include "web/PasswordHash.h"
#include "web/TlsFiles.h"

// Loads the password hash and the TLS files that the options name into a WebAccess. An option left
// empty is skipped and its member stays empty, so with neither given the result is an empty
// WebAccess, not nullopt. The first file that cannot be used sets error and ends the load; error
// is untouched on success.
std::optional<WebAccess> loadWebAccess(const ServerOptions& options, QString& error)
{
    WebAccess access;
    if (!options.webPasswordFile.isEmpty()) {
        const TextFile::Loaded file = TextFile::load(options.webPasswordFile, 4096);
        // Only the first line counts, so the line end after a written hash does no harm.
        const QString hash = QString::fromUtf8(file.bytes).section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!file.exists || !file.unreadable.isEmpty() || !file.oversize.isEmpty()) {
            error = QStringLiteral("cannot read the web password file %1%2")
                        .arg(options.webPasswordFile,
                             file.unreadable.isEmpty() ? QString() : QStringLiteral(": ") + file.unreadable);
            return std::nullopt;
        }
        // The password itself is never kept on disk: the file holds its salted hash.
        if (!PasswordHash::isHash(hash)) {
            error = QStringLiteral("%1 holds no password hash: write one with vexar --web-hash-password > %1")
                        .arg(options.webPasswordFile);
            return std::nullopt;
        }
        access.passwordHash = hash;
    }
    // The certificate alone is tested, because readServerOptions refuses one without a key.
    if (!options.webCertificate.isEmpty()) {
        const TlsFiles tls = loadTlsFiles(options.webCertificate, options.webKey);
        if (!tls.ok()) {
            error = tls.error;
            return std::nullopt;
        }
        access.tls = tls.configuration;
    }
    return access;
}

QString clearTextWarning()
{
    return QStringLiteral("the web page is served beyond this computer without TLS: its password travels in the "
                          "clear (give --web-cert and --web-key)");
}
