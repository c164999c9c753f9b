// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanList.h"

#include "scan/ScanRange.h"

#include <QSet>

#include <algorithm>

namespace {

// Turns a name into a scan list, and a scan list into the channels to sweep. findScanList settles
// what the name means, scanChannels takes the list's sources one by one through sourceChannels and
// merges the results, and chooseScanList runs the two in turn. ScanSource::line and fromLine carry
// a source to its text line and back, while listNameProblem turns down names that findScanList
// could not reach again. On failure these functions return nothing and write the reason through
// problem, which must point to a string.
bool hasTag(const Bookmark& bookmark, const QString& tag)
{
    return bookmark.tags.contains(tag, Qt::CaseInsensitive);
}

bool anyHasTag(const QList<Bookmark>& bookmarks, const QString& tag)
{
    return std::any_of(bookmarks.begin(), bookmarks.end(), [&](const Bookmark& b) { return hasTag(b, tag); });
}

ScanChannel fromBookmark(const Bookmark& bookmark)
{
    return {bookmark.hertz, bookmark.mode, bookmark.name};
}

// The channels of one source, or nothing with the reason.
std::optional<QList<ScanChannel>> sourceChannels(const ScanSource& source, const ScanMaterial& material,
                                                 QString* problem)
{
    QList<ScanChannel> channels;
    switch (source.kind) {
    case ScanSource::Kind::Bookmarks:
        for (const Bookmark& bookmark : material.bookmarks)
            channels.append(fromBookmark(bookmark));
        return channels;
    case ScanSource::Kind::Tag:
        // An unknown tag fails the whole list, because scanChannels stops at the first source that
        // returns nothing. A filter that matches no bookmark is no error: it adds no channels.
        if (!anyHasTag(material.bookmarks, source.text)) {
            *problem = QStringLiteral("No bookmark has the tag '%1'").arg(source.text);
            return std::nullopt;
        }
        for (const Bookmark& bookmark : material.bookmarks) {
            if (hasTag(bookmark, source.text))
                channels.append(fromBookmark(bookmark));
        }
        return channels;
    case ScanSource::Kind::Filter:
        for (const Bookmark& bookmark : material.bookmarks) {
            if (matchesFilter(bookmark, source.text))
                channels.append(fromBookmark(bookmark));
        }
        return channels;
    case ScanSource::Kind::Memory:
        return material.memoryChannels;
    case ScanSource::Kind::Range:
        // The text is parsed again here because a source keeps its range only as text. On failure
        // parse has already filled problem.
        if (const std::optional<ScanRange> range = ScanRange::parse(source.text, problem))
            return range->channels();
        return std::nullopt;
    }
    // Reached only by a kind outside the enumerators above, which then adds no channels.
    return channels;
}

} // namespace

// The inverse of fromLine: the kind's word, one space, then the text as it stands. A Range source
// holding 118-137:25k:AM becomes "range 118-137:25k:AM", which fromLine splits again at the first
// space.
QString ScanSource::line() const
{
    switch (kind) {
    case Kind::Bookmarks:
        return QStringLiteral("bookmarks");
    case Kind::Tag:
        return QStringLiteral("tag %1").arg(text);
    case Kind::Filter:
        return QStringLiteral("filter %1").arg(text);
    case Kind::Memory:
        return QStringLiteral("memory");
    case Kind::Range:
        return QStringLiteral("range %1").arg(text);
    }
    return {};
}

std::optional<ScanSource> ScanSource::fromLine(const QString& line, QString* problem)
{
    const QString trimmed = line.trimmed();
    // Only the first space separates, so "tag Tower North" gives the word "tag" and the rest
    // "Tower North", and a tag or filter may hold spaces itself.
    const qsizetype space = trimmed.indexOf(u' ');
    const QString word = (space < 0 ? trimmed : trimmed.first(space)).toLower();
    const QString rest = space < 0 ? QString() : trimmed.sliced(space + 1).trimmed();
    // Each word insists on having its argument or on having none: "bookmarks Tower" and a bare
    // "tag" match no branch and end in the message at the bottom.
    if (word == QLatin1String("bookmarks") && rest.isEmpty())
        return ScanSource{Kind::Bookmarks, {}};
    if (word == QLatin1String("memory") && rest.isEmpty())
        return ScanSource{Kind::Memory, {}};
    if (word == QLatin1String("tag") && !rest.isEmpty())
        return ScanSource{Kind::Tag, rest};
    if (word == QLatin1String("filter") && !rest.isEmpty())
        return ScanSource{Kind::Filter, rest};
    if (word == QLatin1String("range") && !rest.isEmpty()) {
        // The parsed range is thrown away: this only checks it, so that a bad range is refused
        // when its line is read and not first when a scan starts. The source keeps the text as
        // written.
        if (!ScanRange::parse(rest, problem))
            return std::nullopt;
        return ScanSource{Kind::Range, rest};
    }
    *problem = QStringLiteral("'%1' is no source: bookmarks, tag NAME, filter TEXT, memory or range "
                              "START-STOP:STEP[:MODE]")
                   .arg(trimmed);
    return std::nullopt;
}

std::optional<QList<ScanChannel>> scanChannels(const ScanList& list, const ScanMaterial& material, QString* problem)
{
    QList<ScanChannel> channels;
    // Holds hertz / 100 for the channels kept so far, across all sources of the list. 118000000
    // and 118000040 both give 1180000, so the second is dropped together with its own name and
    // mode; the order of the sources therefore decides which mode is used.
    QSet<qint64> taken;
    for (const ScanSource& source : list.sources) {
        const std::optional<QList<ScanChannel>> some = sourceChannels(source, material, problem);
        if (!some)
            return std::nullopt;
        for (const ScanChannel& channel : *some) {
            // One visit a sweep for each channel the receiver tunes, whichever source named it first.
            const qint64 step = channel.hertz / 100;
            if (!taken.contains(step)) {
                taken.insert(step);
                channels.append(channel);
            }
        }
        // ScanRange::parse limits a single range, but several ranges together can still pass the
        // limit. The merged count is checked after each source, so an oversized list stops before
        // the next source is expanded. Exactly MostChannels is still accepted.
        if (channels.size() > ScanRange::MostChannels) {
            *problem = QStringLiteral("The scan list '%1' has more than %2 channels").arg(list.name).arg(ScanRange::MostChannels);
            return std::nullopt;
        }
    }
    // Sources can each succeed and still give nothing, such as a filter without a match or an
    // empty radio memory. Callers can thus rely on a returned list holding at least one channel.
    if (channels.isEmpty()) {
        *problem = QStringLiteral("The scan list '%1' has no channel to scan").arg(list.name);
        return std::nullopt;
    }
    return channels;
}

// Tries the meanings in a fixed order, and the first that fits wins: range, saved list, bookmark
// tag. A range or a tag comes back as a one-source list named after the typed text, so that
// scanChannels handles all three alike.
std::optional<ScanList> findScanList(const QString& name, const QList<ScanList>& saved, const ScanMaterial& material,
                                     QString* problem)
{
    const QString wanted = name.trimmed();
    // A name in a range's form is settled here: if it does not parse, the range's own error is
    // reported and neither the saved lists nor the tags are tried.
    if (ScanRange::looksLikeRange(wanted)) {
        if (!ScanRange::parse(wanted, problem))
            return std::nullopt;
        return ScanList{wanted, {{ScanSource::Kind::Range, wanted}}};
    }
    // When two saved lists differ only in case, the earlier one is returned.
    for (const ScanList& list : saved) {
        if (list.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return list;
    }
    // The check for an empty name keeps blank input from matching a bookmark that carries an empty
    // tag.
    if (!wanted.isEmpty() && anyHasTag(material.bookmarks, wanted))
        return ScanList{wanted, {{ScanSource::Kind::Tag, wanted}}};
    *problem = QStringLiteral("No scan list and no bookmark tag is named '%1'").arg(wanted);
    return std::nullopt;
}

// Works like chooseScan, but on the lists the caller hands in, so nothing is read from the lists'
// file.
std::optional<ChosenScanList> chooseScanList(const QString& name, const QList<ScanList>& saved,
                                             const ScanMaterial& material, QString* problem)
{
    const std::optional<ScanList> list = findScanList(name, saved, material, problem);
    if (!list)
        return std::nullopt;
    std::optional<QList<ScanChannel>> channels = scanChannels(*list, material, problem);
    if (!channels)
        return std::nullopt;
    return ChosenScanList{*list, std::move(*channels)};
}

std::optional<QString> listNameProblem(const QString& name, const QList<ScanList>& saved)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QStringLiteral("Type a name to save the list under");
    // The name is written as a "[NAME]" line, so a line break in it would split that line in two
    // and the list would not be read back under its name.
    for (const QChar character : wanted) {
        if (character == u'[' || character == u']' || character.category() == QChar::Other_Control)
            return QStringLiteral("A scan list's name cannot hold [, ] or control characters: '%1'").arg(wanted);
    }
    // The panel and --scan read a name of that form as a range, never as the list.
    if (ScanRange::looksLikeRange(wanted))
        return QStringLiteral("'%1' reads as a range: give the list a name of words").arg(wanted);
    // Compared without case because findScanList looks names up that way: beside a saved
    // "Airband", a new "airband" could never be found.
    for (const ScanList& list : saved) {
        if (list.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return QStringLiteral("A scan list named '%1' is saved already: choose another name").arg(list.name);
    }
    return std::nullopt;
}
