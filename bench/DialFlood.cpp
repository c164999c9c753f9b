// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/DialFlood.h"

#include "bench/RadioProgram.h"

// Each timer tick sends nine tune commands, 100 Hz apart from 145 MHz up, starting over after
// 100,000 tunes.
DialFlood::DialFlood(RadioProgram& radio)
    : m_radio(radio)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
}

void DialFlood::turn()
{
    for (int i = 0; i < 9; ++i, ++m_tunes)
        m_radio.command(QStringLiteral("tune %1").arg(145'000'000 + qint64(m_tunes % 100'000) * 100));
}
