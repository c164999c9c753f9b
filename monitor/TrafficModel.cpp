// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/TrafficModel.h"

#include "platform/widgets/WidgetStyle.h"

#include <QColor>
#include <QFont>

// Keeps a bounded run of traffic rows and serves them to a table view. Rows enter through
// append(), which first drops the oldest ones from the front when room is short; clear() empties
// the table, and setGround() changes only colours. data() works out text, alignment and colour
// from the stored row at each call, so nothing formatted is cached. A capacity below 1 is raised
// to 1.
TrafficModel::TrafficModel(QObject* parent, qsizetype capacity)
    : QAbstractTableModel(parent),
      m_capacity(qMax<qsizetype>(1, capacity))
{
}

int TrafficModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TrafficModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrafficModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TrafficRow& traffic = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TimeColumn:
            return timeText(traffic.clockMs);
        case DirectionColumn:
            return directionText(traffic);
        case BytesColumn:
            return hexText(traffic.bytes);
        case MeaningColumn:
            return traffic.meaning;
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == TimeColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Qt::FontRole:
        if (traffic.kind == TrafficRow::Kind::Opening) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    case Qt::ForegroundRole:
        // Echoes are our own bytes coming back: shown, but quietly; bytes that form no frame stand out.
        if (traffic.kind == TrafficRow::Kind::Echo)
            return QColor(Qt::gray);
        if (traffic.kind == TrafficRow::Kind::Noise || traffic.kind == TrafficRow::Kind::Collision)
            return WidgetStyle::readableOn(m_ground, QColor(Qt::darkRed));
        break;
    case KindRole:
        return int(traffic.kind);
    }
    return {};
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return QStringLiteral("Time");
    case DirectionColumn:
        return QStringLiteral("Direction");
    case BytesColumn:
        return QStringLiteral("Bytes");
    case MeaningColumn:
        return QStringLiteral("Meaning");
    }
    return {};
}

void TrafficModel::append(const QList<TrafficRow>& rows)
{
    // A burst larger than the capacity keeps only its newest rows: with a capacity of 3 and five
    // rows given, the first two never enter the table.
    const qsizetype kept = qMin(rows.size(), m_capacity);
    if (kept == 0)
        return;
    // With 9,990 rows held, 50 new ones and a capacity of 10,000, overflow is 40, and rows 0 to 39
    // go. As kept is at most the capacity, overflow never exceeds the rows held.
    const qsizetype overflow = qsizetype(m_rows.size()) + kept - m_capacity;
    if (overflow > 0) {
        // Qt takes the first and last row inclusively, and needs each change bracketed by its
        // begin and end calls.
        beginRemoveRows({}, 0, int(overflow - 1));
        m_rows.erase(m_rows.begin(), m_rows.begin() + overflow);
        endRemoveRows();
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + kept - 1));
    m_rows.insert(m_rows.end(), rows.end() - kept, rows.end());
    endInsertRows();
}

void TrafficModel::setGround(const QColor& ground)
{
    if (ground == m_ground)
        return;
    m_ground = ground;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
}

void TrafficModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const TrafficRow& TrafficModel::row(int index) const
{
    return m_rows.at(size_t(index));
}

qsizetype TrafficModel::capacity() const
{
    return m_capacity;
}
