// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/virtual-r7000/CivCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QtGlobal>

#include <array>
#include <optional>

namespace virtualr7000 {

// The receiver's 99 memory channels, which of them is selected, and whether the display shows
// the VFO or that channel. A channel holds a frequency and a mode, or nothing (blank).
//
// What a blank channel answers to a read is not documented for this radio, so the answer is a
// setting. The one-shot faults let a test make one channel miss one read, or drop the line when a
// channel is selected, exactly once.
class MemoryBank
{
public:
    static constexpr int FirstChannel = 1;
    static constexpr int LastChannel = 99;

    struct Channel
    {
        qint64 frequency = 0; // below 1 GHz, like every frequency the radio reports
        Mode mode = Mode::FMN;

        friend bool operator==(const Channel&, const Channel&) = default;
    };

    // How a blank channel answers a read of the frequency or the mode in memory mode.
    enum class BlankAnswer {
        None, // no answer at all
        NotGood, // FA
        Empty // a reply with no data
    };

    static bool isChannel(int number) { return number >= FirstChannel && number <= LastChannel; }
    // One packed-decimal byte, 01 to 99; nullopt for anything else.
    static std::optional<int> decodeChannel(QByteArrayView data);
    static QByteArray encodeChannel(int number);

    bool memoryMode() const { return m_memoryMode; }
    void setMemoryMode(bool on) { m_memoryMode = on; }
    int selected() const { return m_selected; }
    // Changes nothing and returns false for a number that is not a channel.
    bool select(int number);

    std::optional<Channel> channel(int number) const;
    void store(int number, Channel channel);
    void clear(int number);

    BlankAnswer blankAnswer() const { return m_blankAnswer; }
    void setBlankAnswer(BlankAnswer answer) { m_blankAnswer = answer; }

    // The next read that finds this channel displayed goes unanswered.
    void muteOnce(int number);
    // True, once, when a read of this channel is to go unanswered.
    bool takeMute(int number);
    // The line drops the next time this channel is selected.
    void hangUpOnce(int number);
    bool takeHangUp(int number);

private:
    static std::size_t indexOf(int number) { return std::size_t(number - FirstChannel); }

    std::array<std::optional<Channel>, LastChannel> m_channels{};
    bool m_memoryMode = false;
    int m_selected = FirstChannel;
    BlankAnswer m_blankAnswer = BlankAnswer::Empty;
    QSet<int> m_muted;
    QSet<int> m_hangUps;
};

} // namespace virtualr7000
