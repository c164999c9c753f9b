// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/ModemLine.h"

#include <QObject>
#include <QTimer>

#include <memory>

// The squelch read from a modem line: the line is looked at every PollMs, and a change of its
// level (with the chosen polarity) is the squelch opening or closing. A line that cannot be read
// (port closed, no modem lines) counts as closed.
class LineSquelch : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollMs = 5;

    LineSquelch(std::unique_ptr<ModemLineReader> reader, const SquelchLine& line, QObject* parent = nullptr);
    ~LineSquelch() override;

    const SquelchLine& line() const { return m_line; }
    bool isOpen() const { return m_open; }

signals:
    void changed(bool open);

private:
    void poll();

    std::unique_ptr<ModemLineReader> m_reader;
    SquelchLine m_line;
    QTimer m_timer;
    bool m_open = false;
};
