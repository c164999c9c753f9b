// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/PasswordHash.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace PasswordHash {

namespace {

// Makes and checks the one-line form in which a password is stored. make draws a salt, derives a
// key and joins the fields with '$'. verify takes such a line apart with parse, derives a key from
// the offered password with the same salt and iterations, and compares the two keys. isHash runs
// the same parse without deriving anything, so what it accepts is what verify can work with.
const QString Scheme = QStringLiteral("pbkdf2-sha256");
// Far above what anyone stores, so that a forged file cannot make a login take minutes.
constexpr int MaxIterations = 10'000'000;

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<Parts> parse(const QString& stored)
{
    const QStringList fields = stored.trimmed().split(QLatin1Char('$'));
    if (fields.size() != 4 || fields[0] != Scheme)
        return std::nullopt;
    bool ok = false;
    Parts parts;
    parts.iterations = fields[1].toInt(&ok);
    if (!ok || parts.iterations < 1 || parts.iterations > MaxIterations)
        return std::nullopt;
    // Strict decoding: by default Qt skips characters that are not base64, and a damaged line
    // would pass as a hash.
    const auto decode = [](const QString& text) {
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(fields[2]);
    const auto key = decode(fields[3]);
    // derive gives exactly KeyBytes bytes, so a key of another length could never match. A salt
    // may be shorter than the one make writes, down to 8 bytes.
    if (!salt || !key || salt.decoded.size() < 8 || key.decoded.size() != KeyBytes)
        return std::nullopt;
    parts.salt = *salt;
    parts.key = *key;
    return parts;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              KeyBytes);
}

// Compares every byte whatever the first difference, so that the time taken tells nothing.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString make(const QString& password, int iterations)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // The salt is filled in 32-bit words, 16 / 4 = 4 of them, so SaltBytes must stay a multiple of
    // 4 or its last bytes would be left unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool verify(const QString& password, const QString& stored)
{
    const std::optional<Parts> parts = parse(stored);
    // The count comes from the stored line, so older hashes still verify after Iterations is
    // changed.
    return parts && sameBytes(derive(password, parts->salt, parts->iterations), parts->key);
}

bool isHash(const QString& text)
{
    return parse(text).has_value();
}

} // namespace PasswordHash
