// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frequency/BandPlan.h"
#include "server/RadioBackend.h"

#include <QList>
#include <QStringList>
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

    std::optional<int> selectedChannel() const override { return connected ? channel : std::nullopt; }
    bool memoryMode() const override { return connected && inMemoryMode; }
    void setMemoryMode(bool on, Done done) override
    {
        obey(on ? QStringLiteral("memory mode") : QStringLiteral("VFO mode"), done, [this, on] { inMemoryMode = on; });
    }
    void selectChannel(int number, Done done) override
    {
        obey(QStringLiteral("channel %1").arg(number), done, [this, number] { channel = number; });
    }
    void operateChannel(ChannelOperation operation, Done done) override
    {
        obey(operation == ChannelOperation::WriteFromVfo ? QStringLiteral("write") : QStringLiteral("clear"), done,
             [] {});
    }

    Result scan(ScanOperation operation) override
    {
        if (scanAnswer == Result::Ok)
            scans.append(operation == ScanOperation::Start ? QStringLiteral("start") : QStringLiteral("stop"));
        return scanAnswer;
    }

    std::optional<bool> squelchOpen() const override { return squelch; }
    std::optional<Strength> strength() const override { return signal; }

    bool connected = true;
    // What the audio tells; nothing while no input is heard.
    std::optional<bool> squelch;
    std::optional<Strength> signal;
    qint64 hertz = 145'000'000;
    TReceiverMode current = rmFMN;
    int confirmMs = 20;
    QList<qint64> tunings;
    std::optional<int> channel;
    bool inMemoryMode = false;
    // The memory commands the radio took, in order: "memory mode", "channel 5", "write"...
    QStringList commands;
    // What the radio says to every memory command.
    Result memoryAnswer = Result::Ok;
    // The scan operations taken ("start", "stop"), and what each is answered: none is taken
    // where there is no scanner.
    QStringList scans;
    Result scanAnswer = Result::Unavailable;

private:
    // A memory command, confirmed a little later as the link confirms one.
    void obey(const QString& command, const Done& done, const std::function<void()>& take)
    {
        if (!connected) {
            done(Result::NoRadio);
            return;
        }
        QTimer::singleShot(confirmMs, this, [this, command, done, take] {
            if (memoryAnswer == Result::Ok) {
                take();
                commands.append(command);
            }
            done(memoryAnswer);
        });
    }
};
