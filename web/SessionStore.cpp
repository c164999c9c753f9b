// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/SessionStore.h"

#include <QRandomGenerator>

#include <algorithm>

// Keeps the login sessions as a map from token to the time it was last used, in memory only.
// open() adds one, take() checks one and renews its time, and both first drop the idle ones, so no
// timer is needed. Callers must pass times from one and the same clock.
QByteArray SessionStore::open(qint64 nowMs)
{
    forgetIdle(nowMs);
    if (m_lastUsedMs.size() >= MaxSessions) {
        // min_element compares the map's values, so the session unused longest makes way.
        const auto oldest = std::min_element(m_lastUsedMs.cbegin(), m_lastUsedMs.cend());
        m_lastUsedMs.erase(oldest);
    }
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray token = QByteArray(reinterpret_cast<const char*>(words), sizeof words)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    m_lastUsedMs.insert(token, nowMs);
    return token;
}

bool SessionStore::take(const QByteArray& token, qint64 nowMs)
{
    forgetIdle(nowMs);
    const auto found = m_lastUsedMs.find(token);
    if (token.isEmpty() || found == m_lastUsedMs.end())
        return false;
    *found = nowMs;
    return true;
}

void SessionStore::forgetIdle(qint64 nowMs)
{
    // An age of exactly IdleMs still counts as alive.
    m_lastUsedMs.removeIf([nowMs](const auto& session) { return nowMs - session.value() > IdleMs; });
}

QByteArray SessionStore::tokenInCookies(const QByteArray& cookieHeader)
{
    const QByteArray name = QByteArray(CookieName) + '=';
    for (const QByteArray& cookie : cookieHeader.split(';')) {
        const QByteArray trimmed = cookie.trimmed();
        if (trimmed.startsWith(name))
            return trimmed.mid(name.size());
    }
    return {};
}
