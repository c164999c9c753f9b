// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/FrequencyFile.h"

#include "formats/ChirpCsv.h"
#include "formats/GqrxBookmarks.h"
#include "formats/TextLines.h"
#include "platform/application/Errors.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace FrequencyFile {

namespace {

// Reads and writes frequency lists without the caller having to know which program's format a file
// has. Text from readText() goes to read(), which looks at its opening lines and hands it to
// GqrxBookmarks or ChirpCsv; write() and the dialog filters make the same choice from a Format.
// The parsing itself is left to those two.
const QString ChirpFilter = QStringLiteral("CHIRP CSV (*.csv)");
const QString GqrxFilter = QStringLiteral("Gqrx bookmarks (bookmarks.csv *.csv)");

// Gqrx's headings, after whatever comments come first ("# version ..."); a file whose first row
// is data or a CHIRP header is no Gqrx file.
bool isGqrx(QStringView text)
{
    for (QStringView line : TextLines::split(text)) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1String("# Tag name")) || trimmed.startsWith(QLatin1String("# Frequency")))
            return true;
        if (!trimmed.startsWith(u'#'))
            return false;
    }
    return false;
}

} // namespace

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    // Checked before readAll(), so that an oversized file never reaches memory.
    if (file.size() > MostBytes)
        throw Error(QStringLiteral("%1 is larger than 16 MiB: it is no list of frequencies.").arg(path));
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder(file.readAll());
}

Contents read(QStringView text)
{
    if (isGqrx(text)) {
        GqrxBookmarks::Contents gqrx = GqrxBookmarks::read(text);
        return {Format::Gqrx, std::move(gqrx.import), std::move(gqrx.tagColours)};
    }
    // Text of neither format also ends here, and ChirpCsv's error about the header is what the
    // caller gets to show.
    return {Format::Chirp, ChirpCsv::read(text), {}};
}

QString write(Format format, const QList<FrequencyRow>& rows, const QMap<QString, QString>& tagColours)
{
    // CHIRP's format has no place for tag colours, so they are dropped there.
    return format == Format::Gqrx ? GqrxBookmarks::write(rows, tagColours) : ChirpCsv::write(rows);
}

QString dialogFilters()
{
    return ChirpFilter + QStringLiteral(";;") + GqrxFilter;
}

Format formatOfFilter(const QString& filter)
{
    // Compared with the very string that dialogFilters() offers; any other text, an empty one
    // included, means CHIRP.
    return filter == GqrxFilter ? Format::Gqrx : Format::Chirp;
}

QString rejectedReport(const QList<RejectedRow>& rejected)
{
    QStringList lines;
    lines.reserve(rejected.size());
    // The reason and the row go in through one arg() call, so that a "%1" or "%3" in the file's
    // own text is not taken for a placeholder.
    for (const RejectedRow& row : rejected)
        lines.append(QStringLiteral("Line %1: %2: %3").arg(row.line).arg(row.reason, row.text.trimmed()));
    return lines.join(QLatin1Char('\n'));
}

} // namespace FrequencyFile
