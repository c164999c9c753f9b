// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bookmarks/Bookmark.h"
#include "bookmarks/BookmarkFile.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <optional>

// The listener's bookmarks, as a table, kept in their file: read when the list is made, saved
// after every change. Every bookmark is one the receiver can tune.
class BookmarkList : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        FrequencyColumn,
        ModeColumn,
        TagsColumn,
        NoteColumn,
        ColumnCount,
    };
    // The frequency in hertz, for sorting.
    static constexpr int HertzRole = Qt::UserRole;

    explicit BookmarkList(const BookmarkFile& file = BookmarkFile(), QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Every cell is edited in place: the frequency as the frequency box reads it, to 100 Hz, and
    // the mode by its name.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit that cannot be saved stays in the list and is reported through editNotSaved, as is
    // a frequency or a mode that cannot be a bookmark's (the bookmark then stays as it was).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const QList<Bookmark>& bookmarks() const { return m_bookmarks; }
    const Bookmark& at(qsizetype index) const { return m_bookmarks.at(index); }
    QString path() const { return m_file.path(); }
    // What was wrong with the file when it was read; empty when it was read whole.
    QString loadReport() const { return m_loadReport; }
    // The same in a sentence or two, naming the file.
    QString loadSummary() const { return m_loadSummary; }

    // Each change is saved at once. They throw Error, changing nothing, for a frequency the
    // receiver cannot tune or while the file could not be read; and throw Error after the change
    // when it cannot be saved (the list keeps it, and the next save writes it).
    void add(const Bookmark& bookmark);
    void replace(qsizetype index, const Bookmark& bookmark);
    void remove(qsizetype index);
    // Adds the bookmarks not listed yet (same channel, same name) in one save; returns how many.
    qsizetype addAll(const QList<Bookmark>& bookmarks);

    // The bookmark on the channel the receiver tunes for this frequency, the first if several.
    std::optional<qsizetype> indexAt(qint64 hertz) const;
    QString nameAt(qint64 hertz) const;

signals:
    // An edit in place that could not be made or saved, in words for the listener.
    void editNotSaved(const QString& reason);

private:
    static Bookmark checked(const Bookmark& bookmark);
    void checkWritable() const;
    void reindex();
    void changed();

    BookmarkFile m_file;
    QList<Bookmark> m_bookmarks;
    QHash<qint64, qsizetype> m_byChannel;
    QString m_loadReport;
    QString m_loadSummary;
    QString m_unwritable;
};
