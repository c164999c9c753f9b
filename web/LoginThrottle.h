// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QHostAddress>

// Failed logins slowed down, per address: after the n-th wrong password in a row the next try
// waits 2^(n-1) seconds, at most MaxWaitMs; a right one clears the count. Guessing a password
// then takes lifetimes, while a listener who mistypes waits a second. Time from the caller.
class LoginThrottle
{
public:
    static constexpr qint64 FirstWaitMs = 1000;
    static constexpr qint64 MaxWaitMs = 5 * 60 * 1000;
    static constexpr qsizetype RememberedPeers = 4096;

    // How long the peer must still wait before its next try; 0 when it may try now.
    qint64 waitMs(const QHostAddress& peer, qint64 nowMs) const;
    void failed(const QHostAddress& peer, qint64 nowMs);
    void succeeded(const QHostAddress& peer);

private:
    struct Failures
    {
        int count = 0;
        qint64 nextTryMs = 0;
    };
    QHash<QHostAddress, Failures> m_peers;
};
