// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace virtualr7000 {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal, so the program can leave its event loop
// and clean up (the serial-port map entry) instead of dying in the middle. One instance a
// process.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace virtualr7000
