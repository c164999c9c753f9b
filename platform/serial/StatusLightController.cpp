#include "platform/serial/StatusLightController.h"

#include "platform/serial/ComPort.h"

#include <QVariant>

namespace {

std::size_t indexOf(StatusLightController::Light which)
{
    return std::size_t(which);
}

} // namespace

StatusLightController::StatusLightController(ComPort* boundPort, QObject* parent)
    : QObject(parent),
      port(boundPort)
{
    clock.start();
    pollTimer.setInterval(PollInterval);
    connect(&pollTimer, &QTimer::timeout, this, &StatusLightController::poll);
    if (boundPort) {
        connect(boundPort, &ComPort::opened, this, [this] {
            if (monitoring)
                start();
        });
        connect(boundPort, &ComPort::closed, this, &StatusLightController::stop);
        connect(boundPort, &ComPort::bytesQueued, this, &StatusLightController::transmitted);
        connect(boundPort, &ComPort::bytesArrived, this, &StatusLightController::received);
    }
}

void StatusLightController::setLight(Light which, QObject* light)
{
    lights[indexOf(which)] = light;
    if (light)
        light->setProperty("lit", lit[indexOf(which)]);
}

QObject* StatusLightController::light(Light which) const
{
    return lights[indexOf(which)];
}

void StatusLightController::setMonitoring(bool on)
{
    monitoring = on;
    if (on && watching())
        start();
    else
        stop();
}

bool StatusLightController::isMonitoring() const
{
    return monitoring;
}

bool StatusLightController::watching() const
{
    return monitoring && port && port->isOpen();
}

void StatusLightController::start()
{
    allOut();
    // Errors counted before monitoring began are not news.
    lastCounts = LineState::errorCounts(port->handle());
    lineKnown = LineState::modemLines(port->handle()).has_value();
    showLines();
    pollTimer.start();
}

void StatusLightController::stop()
{
    pollTimer.stop();
    lastCounts.reset();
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
    const bool busy = lit[indexOf(Light::TXD)] || lit[indexOf(Light::RXD)] || lit[indexOf(Light::Error)]
        || lit[indexOf(Light::Break)];
    if (!lineKnown && !lastCounts && !busy)
        pollTimer.stop();
}

void StatusLightController::showLines()
{
    const std::optional<LineState::ModemLines> lines = LineState::modemLines(port->handle());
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
    if (lit[indexOf(Light::TXD)] && t - transmittedAt >= ActivityMinimum && port->bytesToWrite() == 0
        && LineState::pendingOutput(port->handle()).value_or(0) == 0)
        setLit(Light::TXD, false);
    if (lit[indexOf(Light::RXD)] && t - receivedAt >= ActivityMinimum)
        setLit(Light::RXD, false);
}

void StatusLightController::showAlarms()
{
    const qint64 t = now();
    const std::optional<LineState::ErrorCounts> counts = LineState::errorCounts(port->handle());
    if (counts && lastCounts) {
        if (counts->lineErrors != lastCounts->lineErrors) {
            errorAt = t;
            setLit(Light::Error, true);
        }
        if (counts->breaks != lastCounts->breaks) {
            breakAt = t;
            setLit(Light::Break, true);
        }
    }
    lastCounts = counts;
    if (lit[indexOf(Light::Error)] && t - errorAt >= AlarmDuration)
        setLit(Light::Error, false);
    if (lit[indexOf(Light::Break)] && t - breakAt >= AlarmDuration)
        setLit(Light::Break, false);
}

void StatusLightController::transmitted()
{
    if (!watching())
        return;
    transmittedAt = now();
    setLit(Light::TXD, true);
    if (!pollTimer.isActive())
        pollTimer.start();
}

void StatusLightController::received()
{
    if (!watching())
        return;
    receivedAt = now();
    setLit(Light::RXD, true);
    if (!pollTimer.isActive())
        pollTimer.start();
}

void StatusLightController::setLit(Light which, bool on)
{
    const std::size_t i = indexOf(which);
    if (lit[i] == on)
        return;
    lit[i] = on;
    if (lights[i])
        lights[i]->setProperty("lit", on);
}

void StatusLightController::allOut()
{
    for (std::size_t i = 0; i < LightCount; ++i) {
        lit[i] = false;
        if (lights[i])
            lights[i]->setProperty("lit", false);
    }
}

qint64 StatusLightController::now() const
{
    return clock.elapsed();
}
