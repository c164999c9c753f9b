// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory/MemoryTable.h"

#include "memory/ChannelFrequency.h"
#include "memory/ChannelMode.h"

namespace {

// Keeps the 99 channel rows and presents them to Qt views, holding for each row the contents
// shown, what the radio is known to hold and a state worked out from the two. The operator's edits
// arrive through setData() and end in setContents() or setName(); the conversation's findings
// arrive through recordRead() and recordWritten(). A row changed on these paths goes through
// rowChanged(), which refreshes the views and may announce the name. setNames() and discardEdits()
// work on many rows, so they emit one dataChanged() themselves and announce no names.
QString slotText(const ChannelSlot& slot)
{
    if (!slot)
        return QStringLiteral("nothing");
    return channelFrequencyText(slot->hertz) + QLatin1Char(' ') + channelModeName(slot->mode);
}

} // namespace

MemoryTable::MemoryTable(QObject* parent)
    : QAbstractTableModel(parent)
{
    // The position in the array stands for the channel: number 1 sits at index 0 and number 99 at
    // index 98.
    for (int number = FirstChannel; number <= LastChannel; ++number)
        at(number).number = number;
}

QString MemoryTable::cleanName(const QString& name)
{
    QString line = name;
    // Control characters such as NUL are not whitespace to simplified(), so they are turned into
    // spaces first; simplified() then collapses the runs and trims the ends.
    for (QChar& character : line) {
        if (character.category() == QChar::Other_Control || character == QChar::LineSeparator
            || character == QChar::ParagraphSeparator)
            character = QLatin1Char(' ');
    }
    line = line.simplified();
    if (line.size() > LongestName) {
        line.truncate(LongestName);
        // Never half a character: a surrogate pair cut in two would not be text.
        if (line.back().isHighSurrogate())
            line.chop(1);
        // The cut can fall just after a space: 63 letters, a space and another word are cut to 64
        // characters ending in the space, and this leaves 63.
        line = line.trimmed();
    }
    return line;
}

const MemoryChannel& MemoryTable::channel(int number) const
{
    // The number must be checked beforehand: Q_ASSERT is gone from release builds, and the array's
    // operator[] does not check its range.
    Q_ASSERT(isChannel(number));
    return m_channels[std::size_t(rowOf(number))];
}

MemoryChannel& MemoryTable::at(int number)
{
    return m_channels[std::size_t(rowOf(number))];
}

void MemoryTable::setContents(int number, const ChannelSlot& contents)
{
    if (!isChannel(number))
        return;
    MemoryChannel& row = at(number);
    // Entering the same value again must leave the state alone; without this return a Written row
    // would turn Edited although nothing about it changed.
    if (row.contents == contents)
        return;
    row.contents = contents;
    // A row that was read, changed and then changed back matches row.radio and is no longer
    // Edited. Emptying a row that was written but not read back gives Edited, not Unknown, because
    // the radio took something there that may need clearing.
    if (row.radioKnown && row.radio == contents)
        row.state = contents ? ChannelState::Read : ChannelState::Blank;
    else if (!contents && !row.radioKnown && !row.written)
        row.state = ChannelState::Unknown;
    else
        row.state = ChannelState::Edited;
    rowChanged(number);
}

QString MemoryTable::enterFrequency(int number, const QString& text)
{
    if (!isChannel(number))
        return QStringLiteral("No channel %1: the radio has channels 1 to 99").arg(number);
    if (text.trimmed().isEmpty()) {
        setContents(number, std::nullopt);
        return {};
    }
    const ChannelFrequency frequency = parseChannelFrequency(text);
    if (!frequency.ok())
        return frequency.error;
    const ChannelSlot& now = channel(number).contents;
    // A new frequency keeps the row's mode, and a blank row starts as rmFMN. The reference now
    // points into the row that setContents() overwrites, so the new contents are built from it
    // before the call.
    setContents(number, ChannelContents{frequency.hertz, now ? now->mode : rmFMN});
    return {};
}

QString MemoryTable::enterMode(int number, const QString& text)
{
    if (!isChannel(number))
        return QStringLiteral("No channel %1: the radio has channels 1 to 99").arg(number);
    const std::optional<TReceiverMode> mode = channelModeFromText(text);
    if (!mode)
        return QStringLiteral("A channel's mode is AM, FMW, FMN or SSB");
    const ChannelSlot& now = channel(number).contents;
    if (!now)
        return QStringLiteral("A blank channel has no mode: type its frequency first");
    setContents(number, ChannelContents{now->hertz, *mode});
    return {};
}

void MemoryTable::setName(int number, const QString& name)
{
    if (!isChannel(number))
        return;
    const QString clean = cleanName(name);
    // Compared after cleaning, so text that differs only in extra spaces neither refreshes the row
    // nor announces a name.
    if (at(number).name == clean)
        return;
    at(number).name = clean;
    rowChanged(number);
}

void MemoryTable::setNames(const QMap<int, QString>& names)
{
    for (int number = FirstChannel; number <= LastChannel; ++number) {
        MemoryChannel& row = at(number);
        // A channel absent from the map gets an empty name, so the map replaces all the names
        // rather than adding to them.
        row.name = cleanName(names.value(number));
        // With both names equal, a later rowChanged() finds no difference and does not announce
        // the loaded name as new.
        row.keptName = row.name;
    }
    emit dataChanged(index(0, NameColumn), index(ChannelCount - 1, NameColumn));
}

QMap<int, QString> MemoryTable::names() const
{
    QMap<int, QString> names;
    for (const MemoryChannel& row : m_channels) {
        if (!row.name.isEmpty())
            names.insert(row.number, row.name);
    }
    return names;
}

QMap<int, QString> MemoryTable::keptNames() const
{
    QMap<int, QString> names;
    for (const MemoryChannel& row : m_channels) {
        if (!row.keptName.isEmpty())
            names.insert(row.number, row.keptName);
    }
    return names;
}

void MemoryTable::discardEdits()
{
    for (MemoryChannel& row : m_channels) {
        if (!row.pending())
            continue;
        // Where the radio's contents are not known, the row is emptied, since there is nothing to
        // go back to.
        row.contents = row.radioKnown ? row.radio : std::nullopt;
        if (row.radioKnown)
            row.state = row.contents ? ChannelState::Read : ChannelState::Blank;
        else
            row.state = ChannelState::Unknown;
        // The name and the kept name now agree, so no nameChanged() is due and the single
        // dataChanged() below is enough.
        row.name = row.keptName;
    }
    emit dataChanged(index(0, 0), index(ChannelCount - 1, ColumnCount - 1));
}

void MemoryTable::recordRead(int number, const ChannelSlot& onRadio)
{
    if (!isChannel(number))
        return;
    MemoryChannel& row = at(number);
    row.radioKnown = true;
    row.radio = onRadio;
    // A read sets radioKnown and clears written; recordWritten() does the reverse. The two are
    // thus not both true after either call.
    row.written = false;
    switch (row.state) {
    case ChannelState::Written:
    case ChannelState::Differs:
        // The contents stay as written, so a Differs row can still become Verified when a later
        // read finds the radio holding them.
        row.state = onRadio == row.contents ? ChannelState::Verified : ChannelState::Differs;
        break;
    case ChannelState::Edited:
        // An edit survives the read: only row.radio takes the new value and the row stays Edited.
        // If the radio turns out to hold the edit already, the row becomes Read or Blank instead.
        if (onRadio == row.contents)
            row.state = onRadio ? ChannelState::Read : ChannelState::Blank;
        break;
    case ChannelState::Unknown:
    case ChannelState::Read:
    case ChannelState::Blank:
    case ChannelState::Verified:
        // There is no edit to protect here, so the reading replaces the contents. A Verified row
        // that is read again becomes Read or Blank.
        row.contents = onRadio;
        row.state = onRadio ? ChannelState::Read : ChannelState::Blank;
        break;
    }
    rowChanged(number);
}

void MemoryTable::recordWritten(int number)
{
    if (!isChannel(number))
        return;
    MemoryChannel& row = at(number);
    // The radio took the write, so what it held before is gone; what it holds now is known only
    // once it has been read back.
    row.radioKnown = false;
    row.radio.reset();
    row.written = true;
    // The contents are left as they are, for recordRead() to compare with what is read back.
    row.state = ChannelState::Written;
    rowChanged(number);
}

QList<MemoryChannel> MemoryTable::pendingChannels() const
{
    QList<MemoryChannel> pending;
    for (const MemoryChannel& row : m_channels) {
        if (row.pending())
            pending.append(row);
    }
    return pending;
}

int MemoryTable::rowCount(const QModelIndex& parent) const
{
    // Qt also asks for the children of a cell; a flat table must answer 0 there, or views would
    // take it for a tree.
    return parent.isValid() ? 0 : ChannelCount;
}

int MemoryTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MemoryTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= ChannelCount || index.column() >= ColumnCount)
        return {};
    const MemoryChannel& row = m_channels[std::size_t(index.row())];
    if (role == StateRole)
        return int(row.state);
    // When the radio was read as blank, slotText() makes this "The radio holds nothing".
    if (role == Qt::ToolTipRole && row.state == ChannelState::Differs)
        return QStringLiteral("The radio holds %1").arg(slotText(row.radio));
    // Editing gets the same values as display, so an editor starts from what the cell shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ChannelColumn:
        return row.number;
    case FrequencyColumn:
        return row.contents ? channelFrequencyText(row.contents->hertz) : QString();
    case ModeColumn:
        return row.contents ? channelModeName(row.contents->mode) : QString();
    case NameColumn:
        return row.name;
    case StateColumn:
        return channelStateName(row.state);
    }
    return {};
}

QVariant MemoryTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ChannelColumn:
        return QStringLiteral("Channel");
    case FrequencyColumn:
        return QStringLiteral("Frequency");
    case ModeColumn:
        return QStringLiteral("Mode");
    case NameColumn:
        return QStringLiteral("Name");
    case StateColumn:
        return QStringLiteral("State");
    }
    return {};
}

Qt::ItemFlags MemoryTable::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int column = index.column();
    if (column == FrequencyColumn || column == ModeColumn || column == NameColumn)
        return flags | Qt::ItemIsEditable;
    return flags;
}

bool MemoryTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= ChannelCount)
        return false;
    const int number = channelAt(index.row());
    QString refusal;
    switch (index.column()) {
    case FrequencyColumn:
        refusal = enterFrequency(number, value.toString());
        break;
    case ModeColumn:
        refusal = enterMode(number, value.toString());
        break;
    case NameColumn:
        // A name is cleaned rather than refused, so this reports success even when the cleaned
        // name equals the old one.
        setName(number, value.toString());
        return true;
    default:
        return false;
    }
    // setData() can only return a bool, so the reason for a refusal travels by signal.
    if (!refusal.isEmpty()) {
        emit entryRefused(number, refusal);
        return false;
    }
    return true;
}

void MemoryTable::rowChanged(int number)
{
    const int row = rowOf(number);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    MemoryChannel& channel = at(number);
    // A name given to a pending row waits until a later rowChanged() finds the row no longer
    // pending. Comparing with keptName announces each change once, and keptName is set before the
    // signal because a receiver may call keptNames() at once.
    if (!channel.pending() && channel.keptName != channel.name) {
        channel.keptName = channel.name;
        emit nameChanged(number, channel.name);
    }
}
