// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/LineSquelch.h"

// Polls one modem line on a timer and emits changed() only when the open state differs from the
// last poll. The constructor's own poll runs before anyone can connect, so the owner reads
// isOpen() for the starting state.
LineSquelch::LineSquelch(std::unique_ptr<ModemLineReader> reader, const SquelchLine& line, QObject* parent)
    : QObject(parent),
      m_reader(std::move(reader)),
      m_line(line)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LineSquelch::poll);
    m_timer.start(PollMs);
    poll();
}

LineSquelch::~LineSquelch() = default;

void LineSquelch::poll()
{
    const std::optional<bool> level = m_reader->level(m_line.line);
    // With openWhenLow, a low line (false) differs from true and so is open.
    const bool open = level && *level != m_line.openWhenLow;
    if (open == m_open)
        return;
    m_open = open;
    emit changed(open);
}
