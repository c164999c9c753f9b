// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ReceiverLinkJob.h"
#include "memory/MemoryJob.h"
#include "memory/MemoryReport.h"

#include <QObject>

#include <optional>

class MemoryTable;
class ReceiverLink;

// A memory job carried out on the link: each step the job plans goes to the link as a request,
// and its outcome goes back to the job, with what a confirmed read reported. What the job learns
// about the channels is applied to the table as it comes, so the table fills while the job runs.
class MemoryConversation : public QObject
{
    Q_OBJECT

public:
    MemoryConversation(ReceiverLink& link, MemoryTable& table, QObject* parent = nullptr);

    // Starts the job; false, and nothing sent, while another one runs.
    bool start(MemoryJob job);
    bool running() const { return m_job.has_value(); }
    // The channel in hand is finished, then the radio put back as found.
    void cancel();

signals:
    void progress(int channelsDone, int channelsTotal);
    void finished(const MemoryReport& report);

private:
    void sendNext();
    void stepEnded(int ticket, ReceiverLink::Outcome outcome, int tookMs);
    StepResult resultOf(const MemoryStep& step, ReceiverLink::Outcome outcome, int tookMs) const;
    void apply(const QList<MemoryJob::Event>& events);

    ReceiverLink& m_link;
    MemoryTable& m_table;
    std::optional<MemoryJob> m_job;
    // The radio is the job's while it runs; a job still running gives it back with the
    // conversation.
    std::optional<ReceiverLinkJob> m_linkJob;
    // Tells the outcome of the step on the wire from a late one of a job that has ended.
    int m_ticket = 0;
};
