// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/LinkRadio.h"

#include "link/BandPlan.h"
#include "link/ReceiverLink.h"

#include <QTimer>

#include <exception>
#include <utility>

LinkRadio::LinkRadio(ReceiverLink* link, QObject* parent)
    : RadioBackend(parent),
      m_link(link),
      m_timeout(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    m_timeout->setTimerType(Qt::PreciseTimer);
    m_timeout->setInterval(ConfirmTimeoutMs);
    connect(m_timeout, &QTimer::timeout, this, [this] { finish(Result::TimedOut); });
    connect(m_link, &ReceiverLink::frequencyReported, this, &LinkRadio::takeReport);
    connect(m_link, &ReceiverLink::closed, this, [this] { failAll(Result::NoRadio); });
}

LinkRadio::~LinkRadio() = default;

std::optional<qint64> LinkRadio::frequency() const
{
    const auto reported = m_link->frequency();
    if (!m_link->isOpen() || !reported)
        return std::nullopt;
    return BandPlan::fullFrequency(*reported, m_link->ghzBand());
}

std::optional<TReceiverMode> LinkRadio::mode() const
{
    if (!m_link->isOpen())
        return std::nullopt;
    return m_link->mode();
}

void LinkRadio::tune(qint64 hertz, Done done)
{
    if (!frequency()) {
        done(Result::NoRadio);
        return;
    }
    // The band switch is the operator's: a frequency on its other side cannot be reached.
    const auto target = BandPlan::target(hertz);
    if (!target || target->ghzBand != m_link->ghzBand()) {
        done(Result::Refused);
        return;
    }
    m_queue.enqueue({target->units, std::move(done)});
    if (!m_busy)
        startNext();
}

RadioBackend::Result LinkRadio::setMode(TReceiverMode mode)
{
    if (!frequency())
        return Result::NoRadio;
    try {
        m_link->sendMode(mode);
    } catch (const std::exception&) {
        return Result::NoRadio;
    }
    return Result::Ok;
}

void LinkRadio::startNext()
{
    if (m_queue.isEmpty())
        return;
    m_busy = true;
    try {
        m_link->sendFrequency(m_queue.head().units);
        m_link->requestFrequency();
        m_link->requestFrequency();
    } catch (const std::exception&) {
        finish(Result::NoRadio);
        return;
    }
    m_timeout->start();
}

void LinkRadio::finish(Result result)
{
    if (!m_busy || m_queue.isEmpty())
        return;
    m_timeout->stop();
    m_busy = false;
    const Tuning tuning = m_queue.dequeue();
    tuning.done(result);
    if (!m_busy)
        startNext();
}

void LinkRadio::failAll(Result result)
{
    m_timeout->stop();
    m_busy = false;
    const QQueue<Tuning> waiting = std::exchange(m_queue, {});
    for (const Tuning& tuning : waiting)
        tuning.done(result);
}

void LinkRadio::takeReport(qint64 hertz)
{
    if (m_busy && !m_queue.isEmpty() && hertz == qint64(m_queue.head().units) * 100)
        finish(Result::Ok);
}
