// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// A token bucket: a burst of capacity at once, then ratePerSecond on average. The time comes
// from the caller (milliseconds on any steady clock), so that it is tested without waiting.
class RateLimit
{
public:
    RateLimit(double capacity, double ratePerSecond);

    // True, taking one token, when the bucket has one at nowMs.
    bool take(qint64 nowMs);
    double tokens(qint64 nowMs);

private:
    void refill(qint64 nowMs);

    double m_capacity;
    double m_ratePerMs;
    double m_tokens;
    qint64 m_lastMs = 0;
    bool m_started = false;
};
