// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/TlsFiles.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace {

// Reads a PEM certificate chain and private key and builds the TLS configuration from them. Each
// step that fails sets error and returns at once, so the configuration is filled in only after the
// checks have passed, and the first failure is the one reported.
std::optional<QByteArray> readAll(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // At most 1 MiB is taken, whatever the path points to.
    return file.read(1024 * 1024);
}

} // namespace

TlsFiles loadTlsFiles(const QString& certificatePath, const QString& keyPath)
{
    TlsFiles files;
    const std::optional<QByteArray> certificateText = readAll(certificatePath, files.error);
    if (!certificateText)
        return files;
    const std::optional<QByteArray> keyText = readAll(keyPath, files.error);
    if (!keyText)
        return files;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(*certificateText, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        files.error = QStringLiteral("%1 holds no PEM certificate").arg(certificatePath);
        return files;
    }
    QSslKey key;
    // The key's type is not known beforehand, so each algorithm is tried until one parses. No
    // passphrase is given, so an encrypted key ends as null.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(*keyText, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        files.error = QStringLiteral("%1 holds no unencrypted PEM private key").arg(keyPath);
        return files;
    }
    files.configuration = QSslConfiguration::defaultConfiguration();
    files.configuration.setLocalCertificateChain(chain);
    files.configuration.setPrivateKey(key);
    files.configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return files;
}
