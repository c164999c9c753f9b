// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/RateLimit.h"

#include <algorithm>

// Keeps a token balance that is brought up to the caller's time before it is read or spent.
RateLimit::RateLimit(double capacity, double ratePerSecond)
    : m_capacity(capacity),
      m_ratePerMs(ratePerSecond / 1000.0),
      m_tokens(capacity)
{
}

void RateLimit::refill(qint64 nowMs)
{
    // At 16 per second, 125 ms add 2 tokens. A clock that steps back adds none.
    if (m_started && nowMs > m_lastMs)
        m_tokens = std::min(m_capacity, m_tokens + double(nowMs - m_lastMs) * m_ratePerMs);
    if (!m_started || nowMs > m_lastMs)
        m_lastMs = nowMs;
    m_started = true;
}

bool RateLimit::take(qint64 nowMs)
{
    refill(nowMs);
    if (m_tokens < 1.0)
        return false;
    m_tokens -= 1.0;
    return true;
}

double RateLimit::tokens(qint64 nowMs)
{
    refill(nowMs);
    return m_tokens;
}
