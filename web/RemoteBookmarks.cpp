// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/RemoteBookmarks.h"

#include "bookmarks/BookmarkFilter.h"
#include "bookmarks/BookmarkList.h"
#include "formats/ModeText.h"
#include "frequency/FrequencyText.h"
#include "web/WebClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Keeps a filter and an offset for each browser over one shared bookmark list, and sends each its
// page as JSON. show changes one view and sends it at once, while listChanged sends every view
// again. Rows carry their index in the whole list rather than in the filtered view, and chosen
// looks a bookmark up by that index. Each view owns its filter, which forget or the destructor
// deletes.
QString shortened(const QString& text)
{
    // The ellipsis counts too: 121 characters become 119 and the ellipsis.
    return text.size() <= RemoteBookmarks::MostChars ? text : text.left(RemoteBookmarks::MostChars - 1) + u'…';
}

QJsonObject rowOf(int index, const Bookmark& bookmark)
{
    QJsonArray tags;
    for (const QString& tag : bookmark.tags)
        tags.append(shortened(tag));
    return QJsonObject{
        {QStringLiteral("index"), index},
        {QStringLiteral("name"), shortened(bookmark.name)},
        {QStringLiteral("hertz"), double(bookmark.hertz)},
        {QStringLiteral("frequency"), megahertzText(bookmark.hertz)},
        {QStringLiteral("mode"), ModeText::name(bookmark.mode)},
        {QStringLiteral("tags"), tags},
    };
}

} // namespace

RemoteBookmarks::RemoteBookmarks(QObject* parent)
    : QObject(parent)
{
    m_changed.setSingleShot(true);
    // A zero interval fires once control is back in the event loop; starts before that only
    // restart the timer.
    m_changed.setInterval(0);
    connect(&m_changed, &QTimer::timeout, this, &RemoteBookmarks::listChanged);
}

RemoteBookmarks::~RemoteBookmarks()
{
    for (const View& view : std::as_const(m_views))
        delete view.filter;
}

void RemoteBookmarks::setList(BookmarkList* list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    if (list) {
        for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(list, changed, &m_changed, qOverload<>(&QTimer::start));
        connect(list, &QAbstractItemModel::dataChanged, &m_changed, qOverload<>(&QTimer::start));
        connect(list, &QAbstractItemModel::modelReset, &m_changed, qOverload<>(&QTimer::start));
    }
    // The filters must read from the new list before listChanged builds pages, as page takes its
    // row count from the filter but the bookmarks from m_list.
    for (View& view : m_views)
        view.filter->setSourceModel(list);
    listChanged();
}

bool RemoteBookmarks::hasList() const
{
    return !m_list.isNull();
}

void RemoteBookmarks::show(WebClient* client, const QString& filter, int offset)
{
    View& view = m_views[client];
    // A browser's first call has just created an empty View here; later calls reuse its filter.
    if (!view.filter) {
        view.filter = new BookmarkFilter;
        view.filter->setSourceModel(m_list);
    }
    view.filter->setFilterText(filter);
    view.offset = offset;
    send(client, view);
}

void RemoteBookmarks::forget(WebClient* client)
{
    // For a browser that never asked for bookmarks, take returns a default View, and deleting its
    // null filter does nothing.
    delete m_views.take(client).filter;
}

std::optional<Bookmark> RemoteBookmarks::chosen(int index, qint64 hertz, QString* problem) const
{
    // Rows may have moved since the page was sent, so the index counts only if the bookmark there
    // still has the frequency the browser names.
    if (!m_list || index >= m_list->rowCount() || m_list->at(index).hertz != hertz) {
        *problem = QStringLiteral("that bookmark has changed in Vexar: choose it again");
        return std::nullopt;
    }
    return m_list->at(index);
}

void RemoteBookmarks::send(WebClient* client, const View& view) const
{
    client->sendLatest("bookmarks", page(view));
}

QByteArray RemoteBookmarks::page(const View& view) const
{
    // Without a list this is 0, which also keeps the loop below from touching m_list.
    const int shown = m_list ? view.filter->rowCount() : 0;
    QJsonObject object{
        {QStringLiteral("type"), QStringLiteral("bookmarks")},
        {QStringLiteral("filter"), view.filter->filterText()},
        {QStringLiteral("offset"), view.offset},
        {QStringLiteral("shown"), shown},
        {QStringLiteral("listed"), m_list ? m_list->rowCount() : 0},
    };
    QJsonArray rows;
    qsizetype bytes = QJsonDocument(object).toJson(QJsonDocument::Compact).size();
    // With offset 100 and 120 shown, rows 100 to 119 go out; an offset at or past shown gives an
    // empty page.
    for (int row = view.offset; row < shown && rows.size() < PageRows; ++row) {
        const int index = view.filter->mapToSource(view.filter->index(row, 0)).row();
        const QJsonObject next = rowOf(index, m_list->at(index));
        // The extra byte is the comma between rows. The first row is taken whatever its size, so
        // paging always moves on.
        bytes += QJsonDocument(next).toJson(QJsonDocument::Compact).size() + 1;
        // The page ends early rather than grow past its size; the next begins where it ended.
        if (bytes > PageBytes && !rows.isEmpty())
            break;
        rows.append(next);
    }
    object.insert(QStringLiteral("rows"), rows);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void RemoteBookmarks::listChanged()
{
    for (auto view = m_views.cbegin(); view != m_views.cend(); ++view)
        send(view.key(), view.value());
}
