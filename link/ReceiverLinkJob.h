// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ReceiverLink.h"

#include <QPointer>

// A job's hold on the radio (reading or writing the memory channels), from its making to its
// end, and the one way its requests reach the link. While it lives, the others' requests that
// set something wait for its end (see ReceiverLink::jobRunning()); the requests made here are
// the job's own and go in the queue at once, so that nothing another front-end asks lands
// between two of the job's steps.
//
// One job at a time: a second one made while the first lives owns nothing, and its requests
// wait like everyone else's.
class ReceiverLinkJob
{
public:
    using Done = ReceiverLink::Done;

    explicit ReceiverLinkJob(ReceiverLink& link);
    // Ends the job, unless the link went first; what waited for it goes in the queue.
    ~ReceiverLinkJob();
    ReceiverLinkJob(const ReceiverLinkJob&) = delete;
    ReceiverLinkJob& operator=(const ReceiverLinkJob&) = delete;

    bool owns() const { return m_owns; }

    // The link's requests of the same names.
    void selectVfoMode(Done done);
    void selectMemoryMode(Done done);
    void selectChannel(int channel, Done done);
    void readFrequency(Done done);
    void readMode(Done done);
    void tune(qint32 units, Done done);
    void setMode(TReceiverMode mode, Done done);
    void writeChannel(Done done);
    void clearChannel(Done done);

private:
    // Makes a request on the link as the job's own.
    template <typename Call>
    void issue(Call call);

    QPointer<ReceiverLink> m_link;
    bool m_owns = false;
};
