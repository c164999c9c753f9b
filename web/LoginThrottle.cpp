// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/LoginThrottle.h"

#include <algorithm>

// Keeps a count of failures and an earliest next try for each address, which failed raises,
// succeeded drops and waitMs reads.
qint64 LoginThrottle::waitMs(const QHostAddress& peer, qint64 nowMs) const
{
    const auto found = m_peers.constFind(peer);
    return found == m_peers.cend() ? 0 : std::max<qint64>(0, found->nextTryMs - nowMs);
}

void LoginThrottle::failed(const QHostAddress& peer, qint64 nowMs)
{
    if (m_peers.size() >= RememberedPeers && !m_peers.contains(peer))
        m_peers.removeIf([nowMs](const auto& entry) { return entry.value().nextTryMs <= nowMs; });
    Failures& failures = m_peers[peer];
    failures.count = std::min(failures.count + 1, 30);
    // The third failure waits 1000 << 2 = 4000 ms; the tenth would give 512000 and is held at
    // 300000.
    failures.nextTryMs = nowMs + std::min(MaxWaitMs, FirstWaitMs << (failures.count - 1));
}

void LoginThrottle::succeeded(const QHostAddress& peer)
{
    m_peers.remove(peer);
}
