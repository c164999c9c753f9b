// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/RadioBackend.h"

class LinkRadio;
class TfrmReceiver;

// The window as the network server's radio: while it simulates, clients read and set the
// simulated frequency; while it is connected, they reach the radio through the window's link,
// and the window follows what they did through the link's reports. Nothing here waits in a
// nested event loop, so a client never blocks the window.
class WindowRadio : public RadioBackend
{
    Q_OBJECT
public:
    explicit WindowRadio(TfrmReceiver& window, QObject* parent = nullptr);
    ~WindowRadio() override;

    std::optional<qint64> frequency() const override;
    std::optional<TReceiverMode> mode() const override;
    void tune(qint64 hertz, Done done) override;
    Result setMode(TReceiverMode mode) override;

private:
    TfrmReceiver& m_window;
    LinkRadio* m_link;
};
