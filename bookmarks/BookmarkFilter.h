// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSortFilterProxyModel>

// The bookmarks that match a filter text (matchesFilter), over a BookmarkList; sorting by the
// frequency column goes by hertz, not by its text.
class BookmarkFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit BookmarkFilter(QObject* parent = nullptr);

    QString filterText() const { return m_text; }
    void setFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString m_text;
};
