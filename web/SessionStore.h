// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>

// The browsers that have logged in: each holds a random token in a cookie. A token unused for
// IdleMs is forgotten, as are the oldest once MaxSessions are held. Time from the caller.
class SessionStore
{
public:
    static constexpr qint64 IdleMs = 12LL * 60 * 60 * 1000;
    static constexpr int MaxSessions = 256;
    // The cookie's name.
    static constexpr const char* CookieName = "vexar_session";

    // A new session's token: 256 bits from the system's random source, base64url.
    QByteArray open(qint64 nowMs);
    // True, and the session kept alive, when token is one open at nowMs.
    bool take(const QByteArray& token, qint64 nowMs);
    void clear() { m_lastUsedMs.clear(); }
    int count() const { return int(m_lastUsedMs.size()); }

    // The session token in a Cookie header's value ("a=b; vexar_session=..."); empty when none.
    static QByteArray tokenInCookies(const QByteArray& cookieHeader);

private:
    void forgetIdle(qint64 nowMs);

    QHash<QByteArray, qint64> m_lastUsedMs;
};
