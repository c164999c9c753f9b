// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listening/ListeningRow.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <deque>

// The listening log: the radio's rests, newest last, bounded like the traffic monitor (beyond
// its capacity the oldest go), with each frequency's count of rests and time spent. It is kept in
// "listening-log.csv" in the program's settings folder: every row is appended as it comes, whole
// or not at all (rows that could not be saved go with the next save that can), and the file is
// written anew, atomically, when it has grown to twice the capacity or is cleared.
//
// Rows of the file that cannot be read are skipped, counted and reported, and left in the file. A
// file that cannot be read as a listening log at all (no header, not UTF-8 text, a quoted field
// open at its end) is renamed aside ("listening-log.csv.damaged-<time>") and rebuilt from the rows
// that could be read; when the disk has no room for that, it stays as it was.
class ListeningHistory : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        StartColumn,
        FrequencyColumn,
        ModeColumn,
        RestColumn,
        BookmarkColumn,
        RecordingsColumn,
        ColumnCount,
    };
    static constexpr qsizetype DefaultCapacity = 10'000;

    // One frequency's rests among the rows held.
    struct Total
    {
        qint64 hertz = 0;
        int rests = 0;
        qint64 restMs = 0;
        QString bookmark; // the name in its latest row

        friend bool operator==(const Total&, const Total&) = default;
    };

    explicit ListeningHistory(const QString& path = defaultPath(), qsizetype capacity = DefaultCapacity,
                              QObject* parent = nullptr);
    static QString defaultPath();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const ListeningRow& row(qsizetype index) const { return m_rows.at(size_t(index)); }
    qsizetype capacity() const { return m_capacity; }
    QString path() const { return m_path; }
    // What was wrong with the file when it was read, line by line; empty when it was read whole.
    QString loadReport() const { return m_loadReport; }
    // The same in a sentence or two, naming the file: what happened to it and to its rows.
    QString loadSummary() const { return m_loadSummary; }

    void append(const ListeningRow& row);
    // Empties the log and its file.
    void clear();

    // Every frequency in the rows held, the one listened to longest first.
    QList<Total> totals() const;
    // The rows as a CSV file, header first: what an export writes.
    QString csvText() const;

signals:
    void totalsChanged();
    // Saving failed, for the first time since it last worked: the file and the system's reason.
    void saveFailed(const QString& text);
    // A save worked again after saveFailed.
    void savedAgain();

private:
    void load();
    // Sets the rows read, keeping the newest up to the capacity; returns how many were read.
    qsizetype keep(std::deque<ListeningRow> rows);
    void count(const ListeningRow& row, int sign);
    void saveNewRows();
    void rewriteFile();
    void saveFailedBecause(const QString& reason);
    void saveWorked();

    QString m_path;
    qsizetype m_capacity;
    std::deque<ListeningRow> m_rows;
    QHash<qint64, Total> m_totals;
    qsizetype m_rowsInFile = 0;
    // The newest rows that are not in the file yet: their save failed.
    qsizetype m_unsaved = 0;
    // The file must be written anew before anything is appended: a clear or compaction failed.
    bool m_rewritePending = false;
    // The file's last line has no line end (a row cut short): the next row starts a line of its own.
    bool m_needsLineEnd = false;
    bool m_writeFailed = false;
    // Set when the file could not be read or kept aside: then nothing is written over it.
    bool m_leaveFileAlone = false;
    QString m_loadReport;
    QString m_loadSummary;
};
