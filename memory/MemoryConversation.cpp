// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/MemoryConversation.h"

#include "link/ReceiverLink.h"
#include "memory/MemoryTable.h"

#include <QElapsedTimer>
#include <QPointer>

using Kind = MemoryStep::Kind;
using Outcome = ReceiverLink::Outcome;

MemoryConversation::MemoryConversation(ReceiverLink& link, MemoryTable& table, QObject* parent)
    : QObject(parent),
      m_link(link),
      m_table(table)
{
}

bool MemoryConversation::start(MemoryJob job)
{
    // m_job stays set until sendNext() finds no step left, and that is what turns a second job
    // away meanwhile.
    if (m_job)
        return false;
    m_job.emplace(std::move(job));
    m_linkJob.emplace(m_link);
    // The total is 0 for a return to VFO mode, which has no channels.
    emit progress(0, m_job->channelsTotal());
    sendNext();
    return true;
}

void MemoryConversation::cancel()
{
    // Nothing is sent or withdrawn here: the request on the wire still gets its outcome, and the
    // job decides afterwards what follows.
    if (m_job)
        m_job->cancel();
}

// Sends the job's front step, or closes the job when none is left. The step stays in the job's
// queue until stepEnded() passes its outcome to finish().
void MemoryConversation::sendNext()
{
    const std::optional<MemoryStep> step = m_job->nextStep();
    if (!step) {
        // The report is copied and both optionals are emptied before the signal goes out, so a
        // slot connected to finished() can start the next job at once.
        const MemoryReport report = m_job->report();
        m_job.reset();
        m_linkJob.reset();
        emit finished(report);
        return;
    }
    const int ticket = ++m_ticket;
    QElapsedTimer clock;
    clock.start();
    // The link may answer at once (a refusal); the next step then still starts from the event
    // loop, not from inside this one.
    const ReceiverLink::Done done = [self = QPointer(this), ticket, clock](Outcome outcome) {
        // Taken when the link answers, before the queued call, so time spent waiting in the event
        // loop does not use up the job's patience with a silent radio.
        const int tookMs = int(clock.elapsed());
        // The callback may outlive this object; the QPointer is then null and the outcome is
        // dropped.
        if (self)
            QMetaObject::invokeMethod(
                self, [self, ticket, outcome, tookMs] { self->stepEnded(ticket, outcome, tookMs); },
                Qt::QueuedConnection);
    };
    switch (step->kind) {
    case Kind::SelectVfoMode:
        m_linkJob->selectVfoMode(done);
        break;
    case Kind::SelectMemoryMode:
        m_linkJob->selectMemoryMode(done);
        break;
    case Kind::SelectChannel:
        m_linkJob->selectChannel(step->channel, done);
        break;
    case Kind::ReadFrequency:
        m_linkJob->readFrequency(done);
        break;
    case Kind::ReadMode:
        m_linkJob->readMode(done);
        break;
    case Kind::Tune:
        m_linkJob->tune(step->units, done);
        break;
    case Kind::SetMode:
        m_linkJob->setMode(step->mode, done);
        break;
    case Kind::WriteChannel:
        m_linkJob->writeChannel(done);
        break;
    case Kind::ClearChannel:
        m_linkJob->clearChannel(done);
        break;
    }
}

void MemoryConversation::stepEnded(int ticket, Outcome outcome, int tookMs)
{
    // Without the ticket, a late outcome of an ended job would be counted for whatever step a
    // newer job has in hand.
    if (!m_job || ticket != m_ticket)
        return;
    // Still the step that was sent, since only finish() takes steps off the queue and cancel()
    // leaves the queue alone.
    const std::optional<MemoryStep> step = m_job->nextStep();
    if (!step)
        return;
    // The table is updated before progress() and finished() go out, so their listeners find it
    // current.
    apply(m_job->finish(resultOf(*step, outcome, tookMs)));
    emit progress(m_job->channelsDone(), m_job->channelsTotal());
    sendNext();
}

StepResult MemoryConversation::resultOf(const MemoryStep& step, Outcome outcome, int tookMs) const
{
    // What the link could not send, the port being closed, is for the job the port lost.
    if (outcome == Outcome::NotSent)
        outcome = Outcome::Lost;
    StepResult result{outcome, 0, std::nullopt, tookMs};
    if (outcome != Outcome::Confirmed)
        return result;
    // The outcome carries no value: what a confirmed read reported is fetched from the link's own
    // state.
    if (step.kind == Kind::ReadFrequency)
        result.hertz = m_link.frequency();
    else if (step.kind == Kind::ReadMode)
        result.mode = m_link.mode();
    return result;
}

void MemoryConversation::apply(const QList<MemoryJob::Event>& events)
{
    for (const MemoryJob::Event& event : events) {
        if (event.kind == MemoryJob::Event::Kind::Read)
            m_table.recordRead(event.channel, event.contents);
        else
            m_table.recordWritten(event.channel);
    }
}
