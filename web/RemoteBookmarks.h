// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bookmarks/Bookmark.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

class BookmarkFilter;
class BookmarkList;
class WebClient;

// The listener's bookmarks as each browser looks at them: a filter of its own (the dock's
// BookmarkFilter) and a page of the rows it shows, sent again whenever the list changes. A page
// holds at most PageRows rows and PageBytes bytes, so that a list of thousands never makes one
// message too big for a phone or a slow line:
//   {"type":"bookmarks","filter":"","offset":0,"shown":120,"listed":340,
//    "rows":[{"index":4,"name":"Ch 16","hertz":156800000,"frequency":"156.8000","mode":"FMN","tags":["Marine"]}]}
// "index" is the bookmark's place in the whole list, which the browser names to tune it.
class RemoteBookmarks : public QObject
{
    Q_OBJECT
public:
    static constexpr int PageRows = 50;
    static constexpr qsizetype PageBytes = 16 * 1024;
    // What is shown of a long name or tag; the rest stays in the list.
    static constexpr qsizetype MostChars = 120;

    explicit RemoteBookmarks(QObject* parent = nullptr);
    ~RemoteBookmarks() override;

    // The list lives on elsewhere (the window, headless mode); none: the page shows none.
    void setList(BookmarkList* list);
    bool hasList() const;

    // The browser's filter and page, and that page sent to it.
    void show(WebClient* client, const QString& filter, int offset);
    void forget(WebClient* client);

    // The bookmark at index of the list, if it is still on hertz; else why not.
    std::optional<Bookmark> chosen(int index, qint64 hertz, QString* problem) const;

private:
    struct View
    {
        BookmarkFilter* filter = nullptr;
        int offset = 0;
    };
    void send(WebClient* client, const View& view) const;
    QByteArray page(const View& view) const;
    void listChanged();

    QPointer<BookmarkList> m_list;
    QHash<WebClient*, View> m_views;
    // Changes in a burst (an import of hundreds) are sent once, when the burst is over.
    QTimer m_changed;
};
