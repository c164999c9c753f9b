// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/TrafficRow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

#include <deque>

// The monitor's rows, newest last, bounded: beyond its capacity the oldest rows go.
class TrafficModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        TimeColumn,
        DirectionColumn,
        BytesColumn,
        MeaningColumn,
        ColumnCount,
    };
    // The row's TrafficRow::Kind, as an int.
    static constexpr int KindRole = Qt::UserRole;
    static constexpr qsizetype DefaultCapacity = 10'000;

    explicit TrafficModel(QObject* parent = nullptr, qsizetype capacity = DefaultCapacity);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The colour the rows are shown on (the view's base), so that their own colours read on it
    // in a dark palette as in a light one.
    void setGround(const QColor& ground);
    // Adds rows at the end in one step, so a burst costs the view one update.
    void append(const QList<TrafficRow>& rows);
    void clear();
    const TrafficRow& row(int index) const;
    qsizetype capacity() const;

private:
    std::deque<TrafficRow> m_rows;
    qsizetype m_capacity;
    QColor m_ground = Qt::white;
};
