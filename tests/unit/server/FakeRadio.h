// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BandPlan.h"
#include "server/RadioBackend.h"

#include <QList>
#include <QTimer>

// A radio for the server's tests: it confirms a tuning a little later, as a real one does over
// CI-V, and refuses what the receiver cannot reach with its GHz switch in the lower band.
class FakeRadio : public RadioBackend
{
public:
    using RadioBackend::RadioBackend;

    std::optional<qint64> frequency() const override { return connected ? std::optional<qint64>(hertz) : std::nullopt; }
    std::optional<TReceiverMode> mode() const override
    {
        return connected ? std::optional<TReceiverMode>(current) : std::nullopt;
    }
    void tune(qint64 wanted, Done done) override
    {
        const auto target = BandPlan::target(wanted);
        if (!connected) {
            done(Result::NoRadio);
        } else if (!target || target->ghzBand) {
            done(Result::Refused);
        } else {
            QTimer::singleShot(confirmMs, this, [this, units = target->units, done] {
                hertz = qint64(units) * 100;
                tunings.append(hertz);
                done(Result::Ok);
            });
        }
    }
    Result setMode(TReceiverMode wanted) override
    {
        if (!connected)
            return Result::NoRadio;
        current = wanted == rmLSB || wanted == rmUSB || wanted == rmCW ? rmSSB : wanted;
        return Result::Ok;
    }

    bool connected = true;
    qint64 hertz = 145'000'000;
    TReceiverMode current = rmFMN;
    int confirmMs = 20;
    QList<qint64> tunings;
};
