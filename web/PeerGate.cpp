// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/PeerGate.h"

// Gives each address its own token bucket, full at first sight, and admits a connection when a
// token can be taken.
bool PeerGate::admit(const QHostAddress& peer, qint64 nowMs)
{
    if (m_peers.size() >= RememberedPeers)
        forgetRested(nowMs);
    auto found = m_peers.find(peer);
    if (found == m_peers.end())
        found = m_peers.insert(peer, RateLimit(BurstConnections, ConnectionsPerSecond));
    return found->take(nowMs);
}

void PeerGate::forgetRested(qint64 nowMs)
{
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        // A full bucket behaves like a new one, so forgetting it changes nothing.
        if (it->tokens(nowMs) >= BurstConnections)
            it = m_peers.erase(it);
        else
            ++it;
    }
}
