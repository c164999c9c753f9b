// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/FrequencyRow.h"

#include <QMap>
#include <QString>
#include <QStringView>

// Gqrx's bookmarks.csv: first its tags, "name; colour" a line under the comment
// "# Tag name ; color", then after a blank line its bookmarks under
// "# Frequency ; Name ; Modulation ; Bandwidth; Tags": hertz, name, Gqrx's demodulator name, filter
// width in hertz and the tags separated by commas, the fields separated by ';' and padded with
// spaces. Nothing is quoted: a field cannot hold a ';'.
namespace GqrxBookmarks {

// The tag that Gqrx gives a bookmark without one. It is not kept as a tag.
inline const QString Untagged = QStringLiteral("Untagged");

struct Contents
{
    FrequencyImport import;
    // The colours of the tags, as the file names them ("#c0c0c0").
    QMap<QString, QString> tagColours;
};

Contents read(QStringView text);

// Tags without a colour get Gqrx's default grey; the filter width is Gqrx's normal one for the
// mode. What the format cannot carry (a ';' or a line break in a name, a ',' in a tag) is written
// as a space.
QString write(const QList<FrequencyRow>& rows, const QMap<QString, QString>& tagColours = {});

} // namespace GqrxBookmarks
