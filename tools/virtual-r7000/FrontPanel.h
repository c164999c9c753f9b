// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class VirtualR7000;

namespace virtualr7000 {

class FrontPanelScan;

// The operator's side of the virtual receiver: one text command a line.
//   tune HZ | mode AM|FMW|FMN|SSB | ghz on|off | silent on|off | noise N | help | quit
// and the scan's commands (FrontPanelScan) and the memory commands of MemoryPanel.h.
class FrontPanel : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxNoiseBytes = 65536;

    explicit FrontPanel(VirtualR7000& radio, QObject* parent = nullptr);

    // Carries out one command. Returns an empty string when it was done, otherwise what was
    // wrong with it; blank lines are no command and are fine.
    QString execute(const QString& line);

    // The commands, one a line, as "help" gives them.
    static QString helpText();

    // The frequencies with a signal on them, as "active" set them.
    const QList<qint64>& activeFrequencies() const;

signals:
    void quitRequested();
    // What the panel says to its operator (the answer to "help").
    void said(const QString& text);

private:
    VirtualR7000& m_radio;
    FrontPanelScan* m_scan;
};

} // namespace virtualr7000
