// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/RadioBackend.h"

#include <QQueue>

class ReceiverLink;
class QTimer;

// The radio over a bare receiver link: reads from what the radio last reported, tunings sent
// as the window's Frequency property sends them (the set frame, then two read requests) and
// confirmed by the radio's next report of that frequency. Tunings from several clients go out
// one after the other, so that each waits for its own confirmation.
class LinkRadio : public RadioBackend
{
    Q_OBJECT
public:
    explicit LinkRadio(ReceiverLink* link, QObject* parent = nullptr);
    ~LinkRadio() override;

    std::optional<qint64> frequency() const override;
    std::optional<TReceiverMode> mode() const override;
    void tune(qint64 hertz, Done done) override;
    Result setMode(TReceiverMode mode) override;

    // How long a tuning waits for the radio's confirmation.
    static constexpr int ConfirmTimeoutMs = 2000;

private:
    struct Tuning
    {
        qint32 units;
        Done done;
    };
    void startNext();
    void finish(Result result);
    void failAll(Result result);
    void takeReport(qint64 hertz);

    ReceiverLink* m_link;
    QTimer* m_timeout;
    QQueue<Tuning> m_queue;
    bool m_busy = false;
};
