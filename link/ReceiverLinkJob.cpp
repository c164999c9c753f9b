// SPDX-License-Identifier: GPL-3.0-or-later
// A job's hold on the radio: the job's requests go in the queue, the others' that set something
// wait for the job's end.

#include "link/ReceiverLinkJob.h"

#include <QDeadlineTimer>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

// The others' requests that wait while a job owns the radio, oldest first, each until the job
// ends or its time is up.
class ReceiverLink::JobGate : public QObject
{
public:
    explicit JobGate(ReceiverLink* link)
        : QObject(link),
          m_link(link)
    {
        m_expiry = new QTimer(this);
        m_expiry->setSingleShot(true);
        connect(m_expiry, &QTimer::timeout, this, &JobGate::expire);
        // No reply can come for what waits once the port has closed.
        connect(link, &ReceiverLink::closed, this, [this] { endAll(Outcome::Lost); });
    }

    const ReceiverLinkJob* owner = nullptr;
    // The owner is making a request.
    bool issuing = false;

    void hold(Request request)
    {
        // As in the queue, a newer tune replaces one still waiting; the older one's callers keep
        // their time and hear how the newer one ends.
        if (request.kind == Request::Kind::Tune) {
            for (Held& held : m_held) {
                if (held.request.kind == Request::Kind::Tune) {
                    request.callers = held.request.callers + request.callers;
                    held.request = std::move(request);
                    return;
                }
            }
        }
        m_held.append({std::move(request), QDeadlineTimer(JobWaitMs, Qt::PreciseTimer)});
        armExpiry();
    }

    // The job has ended: what waited goes in the queue, in the order it was asked.
    void release()
    {
        m_expiry->stop();
        const QList<Held> held = std::exchange(m_held, {});
        for (const Held& waiting : held)
            m_link->enqueue(waiting.request, {});
    }

private:
    struct Held
    {
        Request request;
        QDeadlineTimer deadline;
    };

    void armExpiry()
    {
        if (m_held.isEmpty() || m_expiry->isActive())
            return;
        m_expiry->start(int(m_held.first().deadline.remainingTime()));
    }

    // Answered in time, a client that waited for the job hears that it could not be served,
    // rather than nothing until its own time-out.
    void expire()
    {
        QList<Held> due;
        while (!m_held.isEmpty() && m_held.first().deadline.hasExpired())
            due.append(m_held.takeFirst());
        armExpiry();
        for (const Held& held : std::as_const(due)) {
            for (const Done& caller : held.request.callers)
                caller(Outcome::Busy);
        }
    }

    void endAll(Outcome outcome)
    {
        m_expiry->stop();
        const QList<Held> held = std::exchange(m_held, {});
        for (const Held& waiting : held) {
            for (const Done& caller : waiting.request.callers)
                caller(outcome);
        }
    }

    ReceiverLink* m_link;
    QList<Held> m_held;
    QTimer* m_expiry = nullptr;
};

bool ReceiverLink::jobRunning() const
{
    return m_jobGate && m_jobGate->owner;
}

bool ReceiverLink::heldForJob(Request& request)
{
    if (!jobRunning() || m_jobGate->issuing)
        return false;
    // Reads change nothing of the radio's; what they report every front-end sees anyway.
    if (request.kind == Request::Kind::ReadFrequency || request.kind == Request::Kind::ReadMode)
        return false;
    m_jobGate->hold(std::move(request));
    return true;
}

ReceiverLinkJob::ReceiverLinkJob(ReceiverLink& link)
    : m_link(&link)
{
    if (!link.m_jobGate)
        link.m_jobGate = new ReceiverLink::JobGate(&link);
    if (link.m_jobGate->owner)
        return;
    link.m_jobGate->owner = this;
    m_owns = true;
    emit link.jobRunningChanged(true);
}

ReceiverLinkJob::~ReceiverLinkJob()
{
    if (!m_owns || !m_link)
        return;
    m_link->m_jobGate->owner = nullptr;
    emit m_link->jobRunningChanged(false);
    m_link->m_jobGate->release();
}

template <typename Call>
void ReceiverLinkJob::issue(Call call)
{
    if (!m_link)
        return;
    const QScopedValueRollback issuing(m_link->m_jobGate->issuing, m_owns);
    call(*m_link);
}

void ReceiverLinkJob::selectVfoMode(Done done)
{
    issue([&](ReceiverLink& link) { link.selectVfoMode(std::move(done)); });
}

void ReceiverLinkJob::selectMemoryMode(Done done)
{
    issue([&](ReceiverLink& link) { link.selectMemoryMode(std::move(done)); });
}

void ReceiverLinkJob::selectChannel(int channel, Done done)
{
    issue([&](ReceiverLink& link) { link.selectChannel(channel, std::move(done)); });
}

void ReceiverLinkJob::readFrequency(Done done)
{
    issue([&](ReceiverLink& link) { link.readFrequency(std::move(done)); });
}

void ReceiverLinkJob::readMode(Done done)
{
    issue([&](ReceiverLink& link) { link.readMode(std::move(done)); });
}

void ReceiverLinkJob::tune(qint32 units, Done done)
{
    issue([&](ReceiverLink& link) { link.tune(units, std::move(done)); });
}

void ReceiverLinkJob::setMode(TReceiverMode mode, Done done)
{
    issue([&](ReceiverLink& link) { link.setMode(mode, std::move(done)); });
}

void ReceiverLinkJob::writeChannel(Done done)
{
    issue([&](ReceiverLink& link) { link.writeChannel(std::move(done)); });
}

void ReceiverLinkJob::clearChannel(Done done)
{
    issue([&](ReceiverLink& link) { link.clearChannel(std::move(done)); });
}
