// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/StatusLightController.h"

#include "platform/serial/ComPort.h"

#include <QVariant>

namespace {

// Mirrors a port's line state and traffic onto the "lit" property of the attached objects. The
// port's signals and setMonitoring() start and stop a poll timer; each tick reads the modem lines,
// puts out activity lights that are due and compares the error counters with those of the previous
// tick. m_lit holds every light's state whether or not an object is attached. start() and the show
// methods use m_port unchecked, so they run only after watching() or from the port's own opened
// signal. Light values serve as array indexes and must stay below LightCount.
std::size_t indexOf(StatusLightController::Light which)
{
    return std::size_t(which);
}

} // namespace

StatusLightController::StatusLightController(ComPort* boundPort, QObject* parent)
    : QObject(parent),
      m_port(boundPort)
{
    m_clock.start();
    m_pollTimer.setInterval(PollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &StatusLightController::poll);
    if (boundPort) {
        connect(boundPort, &ComPort::opened, this, [this] {
            if (m_monitoring)
                start();
        });
        connect(boundPort, &ComPort::closed, this, &StatusLightController::stop);
        connect(boundPort, &ComPort::bytesQueued, this, &StatusLightController::transmitted);
        connect(boundPort, &ComPort::bytesArrived, this, &StatusLightController::received);
    }
}

void StatusLightController::setLight(Light which, QObject* light)
{
    m_lights[indexOf(which)] = light;
    // An object attached late takes on the state already reached, because setLit() writes only on
    // a change.
    if (light)
        light->setProperty("lit", m_lit[indexOf(which)]);
}

QObject* StatusLightController::light(Light which) const
{
    return m_lights[indexOf(which)];
}

void StatusLightController::setMonitoring(bool on)
{
    m_monitoring = on;
    // Switching on while already on starts afresh, with a new baseline for the error counters.
    if (on && watching())
        start();
    else
        stop();
}

bool StatusLightController::isMonitoring() const
{
    return m_monitoring;
}

bool StatusLightController::watching() const
{
    // m_port becomes null when the port is destroyed, which then counts as not open.
    return m_monitoring && m_port && m_port->isOpen();
}

void StatusLightController::start()
{
    allOut();
    // Errors counted before monitoring began are not news.
    m_lastCounts = LineState::errorCounts(m_port->handle());
    m_lineKnown = LineState::modemLines(m_port->handle()).has_value();
    showLines();
    m_pollTimer.start();
}

void StatusLightController::stop()
{
    m_pollTimer.stop();
    m_lastCounts.reset();
    allOut();
}

void StatusLightController::poll()
{
    if (!watching()) {
        stop();
        return;
    }
    showLines();
    showActivity();
    showAlarms();
    // A device without modem lines or error counters (a pseudo-terminal) has nothing to watch
    // between bursts of traffic: the next byte sent or received wakes the lights again.
    const bool busy = m_lit[indexOf(Light::TXD)] || m_lit[indexOf(Light::RXD)] || m_lit[indexOf(Light::Error)]
        || m_lit[indexOf(Light::Break)];
    // showAlarms() has just renewed m_lastCounts, whereas m_lineKnown dates from start().
    if (!m_lineKnown && !m_lastCounts && !busy)
        m_pollTimer.stop();
}

void StatusLightController::showLines()
{
    const std::optional<LineState::ModemLines> lines = LineState::modemLines(m_port->handle());
    // Lines that cannot be read count as off, so their lights go out.
    const LineState::ModemLines shown = lines.value_or(LineState::ModemLines{});
    setLit(Light::CTS, shown.cts);
    setLit(Light::DSR, shown.dsr);
    setLit(Light::DCD, shown.dcd);
    setLit(Light::DTR, shown.dtr);
    setLit(Light::RTS, shown.rts);
}

void StatusLightController::showActivity()
{
    const qint64 t = now();
    // Both the port's own buffer and the kernel's queue must be empty. A device that cannot report
    // its queue counts as drained, or TXD would never go out. With bytes queued at 100 ms, a poll
    // at 130 leaves the light on and one at 180 may put it out.
    if (m_lit[indexOf(Light::TXD)] && t - m_transmittedAt >= ActivityMinimum && m_port->bytesToWrite() == 0
        && LineState::pendingOutput(m_port->handle()).value_or(0) == 0)
        setLit(Light::TXD, false);
    if (m_lit[indexOf(Light::RXD)] && t - m_receivedAt >= ActivityMinimum)
        setLit(Light::RXD, false);
}

void StatusLightController::showAlarms()
{
    const qint64 t = now();
    const std::optional<LineState::ErrorCounts> counts = LineState::errorCounts(m_port->handle());
    // After a failed reading there is nothing to compare with, so the next good one only sets a
    // new baseline.
    if (counts && m_lastCounts) {
        if (counts->lineErrors != m_lastCounts->lineErrors) {
            m_errorAt = t;
            setLit(Light::Error, true);
        }
        if (counts->breaks != m_lastCounts->breaks) {
            m_breakAt = t;
            setLit(Light::Break, true);
        }
    }
    m_lastCounts = counts;
    // Each new change moves the start of the period: errors seen at 1000 and 1300 ms keep the
    // light on until the first poll from 1800 on.
    if (m_lit[indexOf(Light::Error)] && t - m_errorAt >= AlarmDuration)
        setLit(Light::Error, false);
    if (m_lit[indexOf(Light::Break)] && t - m_breakAt >= AlarmDuration)
        setLit(Light::Break, false);
}

void StatusLightController::transmitted()
{
    if (!watching())
        return;
    m_transmittedAt = now();
    setLit(Light::TXD, true);
    // Starting a running timer would begin its interval again, and steady traffic could then hold
    // off the poll indefinitely.
    if (!m_pollTimer.isActive())
        m_pollTimer.start();
}

void StatusLightController::received()
{
    if (!watching())
        return;
    m_receivedAt = now();
    setLit(Light::RXD, true);
    if (!m_pollTimer.isActive())
        m_pollTimer.start();
}

void StatusLightController::setLit(Light which, bool on)
{
    const std::size_t i = indexOf(which);
    if (m_lit[i] == on)
        return;
    m_lit[i] = on;
    if (m_lights[i])
        m_lights[i]->setProperty("lit", on);
}

void StatusLightController::allOut()
{
    for (std::size_t i = 0; i < LightCount; ++i) {
        m_lit[i] = false;
        if (m_lights[i])
            m_lights[i]->setProperty("lit", false);
    }
}

qint64 StatusLightController::now() const
{
    return m_clock.elapsed();
}
