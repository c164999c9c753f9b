// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookmarks/BookmarkList.h"

#include "formats/ModeText.h"
#include "frequency/BandPlan.h"
#include "frequency/FrequencyInput.h"
#include "frequency/FrequencyText.h"
#include "platform/application/Errors.h"

#include <algorithm>

namespace {

// Holds the bookmarks as an editable table model and saves them after each change. The changing
// methods check first, then alter m_bookmarks and tell the views, and last call changed, which
// rebuilds the channel index and saves. A cell edited in a view comes in through setData and ends
// in replace. m_unwritable, set while loading, bars changes when the file could not be read. If
// saving throws, the change stays in memory.
qint64 channelOf(qint64 hertz)
{
    return hertz / 100;
}

} // namespace

BookmarkList::BookmarkList(const BookmarkFile& file, QObject* parent)
    : QAbstractTableModel(parent),
      m_file(file)
{
    // Loading reports failure in its result: with an error the list is empty and m_unwritable
    // holds the reason. The reports are put into words here because the result itself is not kept.
    const BookmarkFile::Loaded loaded = m_file.load();
    m_bookmarks = loaded.bookmarks;
    m_loadReport = loaded.report(m_file.path());
    m_loadSummary = loaded.summary(m_file.path());
    m_unwritable = loaded.error;
    reindex();
}

int BookmarkList::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : int(m_bookmarks.size());
}

int BookmarkList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BookmarkList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_bookmarks.size())
        return {};
    const Bookmark& bookmark = m_bookmarks.at(index.row());
    // Answered for every column, before the other roles; BookmarkFilter sorts by this number.
    if (role == HertzRole)
        return bookmark.hertz;
    if (role == Qt::TextAlignmentRole && index.column() == FrequencyColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (Column(index.column())) {
    case NameColumn:
        return bookmark.name;
    case FrequencyColumn:
        return megahertzText(bookmark.hertz);
    case ModeColumn:
        return ModeText::name(bookmark.mode);
    case TagsColumn:
        // Also the text an editor starts with; tagsFromText removes the space after each comma on
        // the way back.
        return bookmark.tags.join(QStringLiteral(", "));
    case NoteColumn:
        return bookmark.note;
    case ColumnCount:
        break;
    }
    return {};
}

QVariant BookmarkList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (Column(section)) {
    case NameColumn:
        return QStringLiteral("Name");
    case FrequencyColumn:
        return QStringLiteral("MHz");
    case ModeColumn:
        return QStringLiteral("Mode");
    case TagsColumn:
        return QStringLiteral("Tags");
    case NoteColumn:
        return QStringLiteral("Note");
    case ColumnCount:
        break;
    }
    return {};
}

Qt::ItemFlags BookmarkList::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() && index.column() < ColumnCount ? flags | Qt::ItemIsEditable : flags;
}

bool BookmarkList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_bookmarks.size())
        return false;
    // Kept to tell, after a failure, whether the row was changed. The edits go into a second copy,
    // so a refused value leaves the list alone.
    const Bookmark before = m_bookmarks.at(index.row());
    Bookmark edited = before;
    if (index.column() == NameColumn)
        edited.name = value.toString();
    else if (index.column() == TagsColumn)
        edited.tags = tagsFromText(value.toString());
    else if (index.column() == NoteColumn)
        edited.note = value.toString();
    else if (index.column() == FrequencyColumn) {
        // As the frequency box reads it, to the 100 Hz the receiver tunes.
        const FrequencyInput typed = parseFrequencyInput(value.toString());
        if (!typed.ok()) {
            emit editNotSaved(QStringLiteral("\"%1\" is not a frequency: %2").arg(value.toString(), typed.error));
            return false;
        }
        // Units are steps of 100 Hz, multiplied in 64 bits. Without a target the typed value goes
        // on as it is, and checked decides whether it can stand.
        const std::optional<BandPlan::Target> target = BandPlan::target(typed.hertz);
        edited.hertz = target ? BandPlan::fullFrequency(qint64(target->units) * 100, target->ghzBand) : typed.hertz;
    } else if (index.column() == ModeColumn) {
        const std::optional<TReceiverMode> mode = ModeText::fromName(value.toString());
        if (!mode) {
            emit editNotSaved(QStringLiteral("\"%1\" is not a mode of the receiver.").arg(value.toString()));
            return false;
        }
        edited.mode = *mode;
    } else {
        return false;
    }
    // Called from a view's editor, inside the event loop: the failure is told, not thrown.
    try {
        replace(index.row(), edited);
    } catch (const Error& error) {
        emit editNotSaved(error.message());
        // replace can fail on either side of the change. A refused bookmark leaves the row as it
        // was and gives false; a failed save leaves the new value in the list and gives true.
        return m_bookmarks.at(index.row()) != before;
    }
    return true;
}

void BookmarkList::add(const Bookmark& bookmark)
{
    // Both checks come before beginInsertRows: a throw between begin and end would leave the views
    // waiting for rows.
    const Bookmark added = checked(bookmark);
    checkWritable();
    const int row = int(m_bookmarks.size());
    beginInsertRows({}, row, row);
    m_bookmarks.append(added);
    endInsertRows();
    changed();
}

// The index must be within the list; it is not checked here.
void BookmarkList::replace(qsizetype index, const Bookmark& bookmark)
{
    const Bookmark replacement = checked(bookmark);
    checkWritable();
    m_bookmarks[index] = replacement;
    // Covers the whole row, since any field may differ from the old bookmark.
    emit dataChanged(this->index(int(index), 0), this->index(int(index), ColumnCount - 1));
    changed();
}

void BookmarkList::remove(qsizetype index)
{
    // Throws before the views are told of a removal. The index must be that of a listed bookmark.
    checkWritable();
    beginRemoveRows({}, int(index), int(index));
    m_bookmarks.removeAt(index);
    endRemoveRows();
    changed();
}

// Returns how many were added. One bookmark that checked refuses throws before anything is
// inserted, so then none are added.
qsizetype BookmarkList::addAll(const QList<Bookmark>& bookmarks)
{
    QList<Bookmark> added;
    for (const Bookmark& bookmark : bookmarks) {
        const Bookmark candidate = checked(bookmark);
        // The same channel and the same name make a duplicate: "Net" at 7100000 and at 7100040 are
        // one, "Net" and "net" are two. Searching added as well catches repeats within the given
        // bookmarks.
        const auto listed = [&](const Bookmark& other) {
            return sameChannel(other.hertz, candidate.hertz) && other.name == candidate.name;
        };
        if (std::none_of(m_bookmarks.begin(), m_bookmarks.end(), listed)
            && std::none_of(added.begin(), added.end(), listed))
            added.append(candidate);
    }
    // Leaves before checkWritable, so having nothing new is no error even when the file is
    // unwritable.
    if (added.isEmpty())
        return 0;
    checkWritable();
    const int first = int(m_bookmarks.size());
    // The last row is inclusive: two bookmarks added to five take rows 5 to 6.
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_bookmarks.append(added);
    endInsertRows();
    changed();
    return added.size();
}

std::optional<qsizetype> BookmarkList::indexAt(qint64 hertz) const
{
    // Found by channel, not by exact hertz: 7100050 finds a bookmark at 7100000. channelOf must
    // divide as sameChannel does.
    const auto found = m_byChannel.constFind(channelOf(hertz));
    if (found == m_byChannel.cend())
        return std::nullopt;
    return *found;
}

QString BookmarkList::nameAt(qint64 hertz) const
{
    const std::optional<qsizetype> index = indexAt(hertz);
    // An empty name means either no bookmark there or one without a name.
    return index ? m_bookmarks.at(*index).name : QString();
}

// Returns the bookmark as the list keeps it, or throws Error if it cannot be received. An empty
// name is allowed.
Bookmark BookmarkList::checked(const Bookmark& bookmark)
{
    if (const std::optional<QString> problem = BandPlan::bandProblem(bookmark.hertz))
        throw Error(QStringLiteral("No bookmark at %1 Hz: %2.").arg(bookmark.hertz).arg(*problem));
    if (bookmark.mode == rmPowerOff)
        throw Error(QStringLiteral("No bookmark without a receiving mode."));
    Bookmark clean = bookmark;
    // addAll compares names after this trimming, so spaces around a name do not make it a new
    // bookmark.
    clean.name = bookmark.name.trimmed();
    clean.tags = cleanTags(bookmark.tags);
    return clean;
}

void BookmarkList::checkWritable() const
{
    if (!m_unwritable.isEmpty())
        throw Error(QStringLiteral("The bookmarks cannot be changed: %1 cannot be read (%2).")
                        .arg(m_file.path(), m_unwritable));
}

// From the last to the first, so that the first of several on one channel is the one found.
void BookmarkList::reindex()
{
    m_byChannel.clear();
    // qsizetype is signed, so for an empty list i starts at -1 and the loop does not run.
    for (qsizetype i = m_bookmarks.size() - 1; i >= 0; --i)
        m_byChannel.insert(channelOf(m_bookmarks.at(i).hertz), i);
}

void BookmarkList::changed()
{
    // Comes before saving, which may throw: positions have shifted after a removal, and lookups
    // must fit the list in memory either way.
    reindex();
    m_file.save(m_bookmarks);
}
