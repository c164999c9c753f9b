// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/RateLimit.h"

#include <QHash>
#include <QHostAddress>

// New connections from one address at most a burst at once and a rate after it, so that one peer
// hammering the port costs the others nothing but a refused connect. Time from the caller.
class PeerGate
{
public:
    // A page load takes a few connections, twenty browsers on one computer a few dozen.
    static constexpr double BurstConnections = 64;
    static constexpr double ConnectionsPerSecond = 16;
    // Peers whose buckets are full again are forgotten once this many are remembered.
    static constexpr qsizetype RememberedPeers = 1024;

    bool admit(const QHostAddress& peer, qint64 nowMs);

private:
    void forgetRested(qint64 nowMs);

    QHash<QHostAddress, RateLimit> m_peers;
};
