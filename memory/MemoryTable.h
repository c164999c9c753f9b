// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "memory/MemoryChannel.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QString>

#include <array>

// The radio's 99 memory channels as a table: channel, frequency, mode, name, state, one row per
// channel. The operator edits frequency, mode and name; the memory conversation records what it
// read from the radio and what it wrote. Names never go to the radio, which has none: a name is
// kept (and announced by nameChanged() for whoever keeps them) once its row holds what the radio
// holds, so a name typed or imported with new contents is kept only when they are on the radio.
class MemoryTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int FirstChannel = 1;
    static constexpr int LastChannel = 99;
    static constexpr int ChannelCount = LastChannel - FirstChannel + 1;
    // Longer names are cut to this many characters.
    static constexpr int LongestName = 64;

    enum Column {
        ChannelColumn,
        FrequencyColumn,
        ModeColumn,
        NameColumn,
        StateColumn,
        ColumnCount
    };
    // The row's ChannelState, as an int, in any column.
    static constexpr int StateRole = Qt::UserRole;

    explicit MemoryTable(QObject* parent = nullptr);

    static bool isChannel(int number) { return number >= FirstChannel && number <= LastChannel; }
    // A name as the table keeps it: one line, spaces simplified, at most LongestName characters.
    static QString cleanName(const QString& name);

    const MemoryChannel& channel(int number) const;
    int rowOf(int number) const { return number - FirstChannel; }
    int channelAt(int row) const { return row + FirstChannel; }

    // The operator's edits. setContents() marks the row edited unless it now holds what the radio
    // is known to hold, or it is emptied on a channel never read nor written (nothing to clear
    // there: the row is unknown again). enterFrequency() and enterMode() return why they refused
    // the text (and change nothing then), or an empty string; an empty frequency blanks the row.
    void setContents(int number, const ChannelSlot& contents);
    QString enterFrequency(int number, const QString& text);
    QString enterMode(int number, const QString& text);
    void setName(int number, const QString& name);
    // Names as they were kept, without announcing them again.
    void setNames(const QMap<int, QString>& names);
    // The names shown, and the names to keep (of what the radio holds).
    QMap<int, QString> names() const;
    QMap<int, QString> keptNames() const;
    // Every row still to be written back to what the radio was last known to hold (unknown where
    // it was never read), with its kept name.
    void discardEdits();

    // What the conversation with the radio found. recordRead() takes what a read of the channel
    // gave: a row that was not edited shows it; an edited or written row keeps its contents and
    // is verified when the radio holds them, or differs. recordWritten() marks a row whose write
    // the radio took.
    void recordRead(int number, const ChannelSlot& onRadio);
    void recordWritten(int number);

    // The rows still to go to the radio, in channel order.
    QList<MemoryChannel> pendingChannels() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // An edit through setData() that the table refused, and why.
    void entryRefused(int number, const QString& reason);
    // A kept name changed.
    void nameChanged(int number, const QString& name);

private:
    MemoryChannel& at(int number);
    // Shows the row again, and keeps its name when nothing of it is left to write.
    void rowChanged(int number);

    std::array<MemoryChannel, ChannelCount> m_channels;
};
