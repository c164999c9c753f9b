// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listening/ListeningClock.h"

// A clock that moves only when the test moves it, from a fixed local time.
class ManualClock final : public ListeningClock
{
public:
    static QDateTime origin() { return QDateTime(QDate(2025, 3, 1), QTime(14, 3, 5)); }

    qint64 elapsedMs() const override { return m_ms; }
    QDateTime now() const override { return origin().addMSecs(m_ms); }
    void setElapsedMs(qint64 ms) { m_ms = ms; }

private:
    qint64 m_ms = 0;
};
