// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/FrequencyRow.h"
#include "types/ORVATypes.h"

#include <QString>
#include <QStringList>

// A frequency worth hearing, as the listener named it.
struct Bookmark
{
    QString name;
    qint64 hertz = 0; // the full frequency, GHz band included
    TReceiverMode mode = rmAM;
    QStringList tags;
    QString note;
    bool stereo = false; // as FrequencyRow::stereo

    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// Tags as the list keeps them: trimmed, none empty, none twice, none holding a comma (the
// separator of tags wherever they are written as one text).
QStringList cleanTags(const QStringList& tags);
// "Marine, Weather" as tags.
QStringList tagsFromText(const QString& text);

// Whether a bookmark shows under a filter text: every word of the text appears, in any case, in
// its name, a tag, its note, its mode's name or its frequency in megahertz or hertz.
bool matchesFilter(const Bookmark& bookmark, const QString& filter);

// The same frequency as the receiver tunes it: to 100 Hz, the digits below dropped.
bool sameChannel(qint64 hertz, qint64 otherHertz);

FrequencyRow toFrequencyRow(const Bookmark& bookmark);
Bookmark fromFrequencyRow(const FrequencyRow& row);
