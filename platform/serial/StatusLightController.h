// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/serial/LineState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <optional>

class ComPort;

// Drives a set of status lights from the state of a ComPort's line. A light is any QObject with
// a boolean "lit" property.
//
// While monitoring and the port is open: CTS, DSR and DCD follow their input lines and DTR and
// RTS their output lines, where the device has modem lines; TXD and RXD light up as bytes are
// sent and received and go out once the output is drained (after a short minimum, so that a
// single frame is seen); Error and Break light up for a while when the kernel's line-error or
// break counters move, where the device keeps them. Every light is out while not monitoring or
// while the port is closed.
class StatusLightController : public QObject
{
    Q_OBJECT
public:
    enum class Light {
        CTS,
        DSR,
        DCD,
        TXD,
        RXD,
        Break,
        Error,
        DTR,
        RTS
    };
    Q_ENUM(Light)

    static constexpr int PollInterval = 50; // ms between looks at the line
    static constexpr int ActivityMinimum = 50; // ms TXD and RXD stay lit at least
    static constexpr int AlarmDuration = 500; // ms Error and Break stay lit after a change

    explicit StatusLightController(ComPort* boundPort, QObject* parent = nullptr);

    void setLight(Light which, QObject* light);
    QObject* light(Light which) const;

    // On: every light out, then the lines shown at once. Off: every light out.
    void setMonitoring(bool on);
    bool isMonitoring() const;

private:
    static constexpr std::size_t LightCount = 9;

    bool watching() const;
    void start();
    void stop();
    void poll();
    void showLines();
    void showActivity();
    void showAlarms();
    void transmitted();
    void received();
    void setLit(Light which, bool on);
    void allOut();
    qint64 now() const;

    QPointer<ComPort> m_port;
    bool m_monitoring = false;
    std::array<QPointer<QObject>, LightCount> m_lights;
    std::array<bool, LightCount> m_lit{};

    QTimer m_pollTimer;
    QElapsedTimer m_clock;
    qint64 m_transmittedAt = 0;
    qint64 m_receivedAt = 0;
    qint64 m_errorAt = 0;
    qint64 m_breakAt = 0;
    std::optional<LineState::ErrorCounts> m_lastCounts; // none where the device keeps none
    bool m_lineKnown = false; // the device has modem lines
};
