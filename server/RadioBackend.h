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
        Unavailable, // nothing of the kind here: a simulated radio has no memory channels
        Busy, // another front-end's job (the memory channels) had the radio for too long
    };
    using Done = std::function<void(Result)>;

    using QObject::QObject;

    // nullopt while there is nothing true to tell: no radio, or no report from it yet.
    virtual std::optional<qint64> frequency() const = 0;
    virtual std::optional<TReceiverMode> mode() const = 0;
    // Calls done exactly once, at once or later from the event loop; never blocks.
    virtual void tune(qint64 hertz, Done done) = 0;
    virtual Result setMode(TReceiverMode mode) = 0;

    // The memory channels, 1 to 99. The radio reports neither which channel is selected nor
    // whether it shows that channel rather than the VFO: these tell what was last set.
    // nullopt while no channel has been selected, or there is no radio.
    virtual std::optional<int> selectedChannel() const = 0;
    virtual bool memoryMode() const = 0;
    // Each calls done exactly once, like tune(), once the radio has taken the command and the
    // frequency and mode it then shows are known.
    virtual void setMemoryMode(bool on, Done done) = 0;
    virtual void selectChannel(int channel, Done done) = 0;
    enum class ChannelOperation {
        WriteFromVfo, // the VFO's frequency and mode into the selected channel
        Clear, // the selected channel blanked
    };
    virtual void operateChannel(ChannelOperation operation, Done done) = 0;

    // What the receiver's audio tells, while it is heard (a sound input or a squelch line
    // chosen); nullopt otherwise. The strength is Hamlib's STRENGTH (dB over S9, from the
    // listener's calibration) and RAWSTR (0..255).
    struct Strength
    {
        int overS9Db = 0;
        int raw = 0;
    };
    virtual std::optional<bool> squelchOpen() const { return std::nullopt; }
    virtual std::optional<Strength> strength() const { return std::nullopt; }

    // The PC's scan, where there is one: Start sweeps the list the window or --scan has chosen
    // (Ok at once when a scan is already on), Stop ends it and leaves the radio where it is.
    // Unavailable without a scanner; NoRadio without a radio; Refused when no list has been
    // chosen or the scan cannot start (the scanner tells the listener why).
    enum class ScanOperation {
        Start,
        Stop,
    };
    virtual Result scan(ScanOperation) { return Result::Unavailable; }
};
