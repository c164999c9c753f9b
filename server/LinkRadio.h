// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/RadioBackend.h"

#include <QPointer>

class AudioChannel;
class ReceiverLink;
class Scanner;

// The radio as the link knows it, for the network server: reads answer from the link's state,
// tunings and mode changes go through its queue like everyone else's. While the link simulates,
// its stand-in answers them, and clients read and set the simulated frequency.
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
    std::optional<int> selectedChannel() const override;
    bool memoryMode() const override;
    void setMemoryMode(bool on, Done done) override;
    void selectChannel(int channel, Done done) override;
    void operateChannel(ChannelOperation operation, Done done) override;

    // The squelch and strength come from this audio, while it lives; none without it.
    void setAudio(const AudioChannel* audio);
    std::optional<bool> squelchOpen() const override;
    std::optional<Strength> strength() const override;

    // Clients start and stop this scanner, while it lives; none without it.
    void setScanner(Scanner* scanner);
    Result scan(ScanOperation operation) override;

private:
    // False, after telling done why, when no memory command can go to the radio.
    bool takesMemoryCommands(const Done& done) const;

    ReceiverLink* m_link;
    QPointer<const AudioChannel> m_audio;
    QPointer<Scanner> m_scanner;
};
