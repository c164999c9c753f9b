// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class VirtualR7000;

namespace virtualr7000 {

// The receiver's own scan, as its front panel runs it: the dial steps from LOW to HIGH every
// 50 ms, each step broadcast as a turn of the dial is, starting again at LOW after HIGH; on a
// frequency where there is a signal (one listed with "active") it stays 3 s before going on. A
// burst is a signal on a frequency for a while, from a given time on.
//   scan LOW HIGH STEP | scan off | active [HZ...] | burst HZ AFTER_MS FOR_MS
class FrontPanelScan : public QObject
{
    Q_OBJECT

public:
    static constexpr int StepMs = 50;
    static constexpr int RestMs = 3000;

    explicit FrontPanelScan(VirtualR7000& radio, QObject* parent = nullptr);

    // Carries out a scan command and returns an empty string when it was done, otherwise what was
    // wrong with it; nothing when the words are no scan command.
    std::optional<QString> execute(const QStringList& words);

    static QString helpText();

    bool isScanning() const { return m_timer.isActive(); }
    const QList<qint64>& activeFrequencies() const { return m_active; }

private:
    QString start(const QStringList& arguments);
    QString setActive(const QStringList& arguments);
    QString burst(const QStringList& arguments);
    void moveTo(qint64 hz);
    void step();

    VirtualR7000& m_radio;
    QTimer m_timer;
    qint64 m_low = 0;
    qint64 m_high = 0;
    qint64 m_step = 0;
    QList<qint64> m_active;
};

} // namespace virtualr7000
