// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "types/ORVATypes.h"

#include <QObject>

#include <functional>
#include <optional>

// What the network server needs of the radio, whoever drives it: the window (which may be
// simulating) or a bare link in headless mode. Reads answer at once from what is known; a
// tuning answers once the radio has confirmed it.
class RadioBackend : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        Ok,
        Refused, // a frequency the receiver cannot reach as its band switch stands
        NoRadio, // neither connected nor simulating
        TimedOut, // the radio did not confirm in time
    };
    using Done = std::function<void(Result)>;

    using QObject::QObject;

    // nullopt while there is nothing true to tell: no radio, or no report from it yet.
    virtual std::optional<qint64> frequency() const = 0;
    virtual std::optional<TReceiverMode> mode() const = 0;
    // Calls done exactly once, at once or later from the event loop; never blocks.
    virtual void tune(qint64 hertz, Done done) = 0;
    virtual Result setMode(TReceiverMode mode) = 0;
};
