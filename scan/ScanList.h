// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bookmarks/Bookmark.h"
#include "scan/ScanChannel.h"

#include <QList>
#include <QString>

#include <optional>

// Where a scan list's channels come from, one source a line in the lists' file:
//   bookmarks            every bookmark
//   tag NAME             the bookmarks with that tag (any case)
//   filter TEXT          the bookmarks the dock's filter shows for that text
//   memory               the radio's memory channels as last read
//   range START-STOP:STEP[:MODE]
struct ScanSource
{
    enum class Kind {
        Bookmarks,
        Tag,
        Filter,
        Memory,
        Range,
    };
    Kind kind = Kind::Bookmarks;
    QString text; // the tag, the filter text or the range

    friend bool operator==(const ScanSource&, const ScanSource&) = default;

    QString line() const;
    // The source of a line, or nothing with what is wrong with it.
    static std::optional<ScanSource> fromLine(const QString& line, QString* problem);
};

// A named mix of sources, swept in the order given, each frequency once.
struct ScanList
{
    QString name;
    QList<ScanSource> sources;

    friend bool operator==(const ScanList&, const ScanList&) = default;
};

// What the sources are read from when a scan starts.
struct ScanMaterial
{
    QList<Bookmark> bookmarks;
    // The memory channels holding something, as last read from the radio, with their names.
    QList<ScanChannel> memoryChannels;
    // Where the radio is, in its mode: what the panel takes for a priority channel. None without
    // a radio.
    std::optional<ScanChannel> tuned;
};

// The channels of a list, or nothing with one sentence saying why there are none: an unknown
// tag, a bad range, a list that comes out empty.
std::optional<QList<ScanChannel>> scanChannels(const ScanList& list, const ScanMaterial& material, QString* problem);

// What "--scan NAME" and the panel's box mean by a name: a range when it has a range's form, else
// the saved list of that name, else the bookmarks with that tag. Nothing, with the reason, for a
// name that is none of these.
std::optional<ScanList> findScanList(const QString& name, const QList<ScanList>& saved, const ScanMaterial& material,
                                     QString* problem);

// A name as findScanList() reads it, with its channels now.
struct ChosenScanList
{
    ScanList list;
    QList<ScanChannel> channels;
};
std::optional<ChosenScanList> chooseScanList(const QString& name, const QList<ScanList>& saved,
                                             const ScanMaterial& material, QString* problem);

// Why a list cannot be saved under this name, beside the lists saved: none, a name the lists'
// file cannot hold, one that would read as a range, or one taken (in any case); nothing when it can.
std::optional<QString> listNameProblem(const QString& name, const QList<ScanList>& saved);
