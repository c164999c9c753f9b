// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmarks/BookmarkDock.h"

#include "bookmarks/BookmarkFilter.h"
#include "bookmarks/BookmarkList.h"
#include "platform/application/Messages.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

BookmarkDock::BookmarkDock(BookmarkList* bookmarks, QWidget* parent)
    : QDockWidget(QStringLiteral("Bookmarks"), parent),
      m_bookmarks(bookmarks),
      m_filter(new BookmarkFilter(this))
{
    setObjectName(QStringLiteral("dwBookmarks"));
    auto* contents = new QWidget(this);
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 4, 4, 4);
    edBookmarkFilter = new QLineEdit(contents);
    edBookmarkFilter->setObjectName(QStringLiteral("edBookmarkFilter"));
    edBookmarkFilter->setPlaceholderText(QStringLiteral("Filter: name, tag, note, mode or MHz"));
    edBookmarkFilter->setClearButtonEnabled(true);
    tvBookmarks = new QTableView(contents);
    tvBookmarks->setObjectName(QStringLiteral("tvBookmarks"));
    layout->addWidget(edBookmarkFilter);
    layout->addWidget(tvBookmarks);
    setWidget(contents);

    m_filter->setSourceModel(bookmarks);
    tvBookmarks->setModel(m_filter);
    tvBookmarks->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvBookmarks->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click tunes; editing in place is F2's.
    tvBookmarks->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tvBookmarks->setSortingEnabled(true);
    tvBookmarks->sortByColumn(BookmarkList::FrequencyColumn, Qt::AscendingOrder);
    tvBookmarks->verticalHeader()->hide();
    tvBookmarks->horizontalHeader()->setStretchLastSection(true);
    resize(420, 300);

    connect(edBookmarkFilter, &QLineEdit::textChanged, m_filter, &BookmarkFilter::setFilterText);
    connect(tvBookmarks, &QAbstractItemView::activated, this, &BookmarkDock::activated);
    connect(bookmarks, &BookmarkList::editNotSaved, this, [](const QString& reason) { Messages::ShowMessage(reason); });
}

void BookmarkDock::editName(qsizetype index)
{
    QModelIndex shown = m_filter->mapFromSource(m_bookmarks->index(int(index), BookmarkList::NameColumn));
    if (!shown.isValid()) {
        edBookmarkFilter->clear();
        shown = m_filter->mapFromSource(m_bookmarks->index(int(index), BookmarkList::NameColumn));
    }
    tvBookmarks->scrollTo(shown);
    tvBookmarks->setCurrentIndex(shown);
    if (isVisible())
        tvBookmarks->edit(shown);
}

void BookmarkDock::activated(const QModelIndex& index)
{
    const QModelIndex listed = m_filter->mapToSource(index);
    if (listed.isValid())
        emit tuneRequested(m_bookmarks->at(listed.row()));
}
