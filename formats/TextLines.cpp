// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/TextLines.h"

namespace TextLines {

namespace {

// Works on UTF-16 text and on bytes alike; a position at or past the end is no line end.
template <typename Char>
qsizetype lineEndLength(const Char* text, qsizetype size, qsizetype at)
{
    if (at >= size)
        return 0;
    if (text[at] == Char(u'\n'))
        return 1;
    if (text[at] != Char(u'\r'))
        return 0;
    // CR LF must count as one end: taken as two, "a\r\nb" would gain an empty line between "a" and
    // "b".
    return at + 1 < size && text[at + 1] == Char(u'\n') ? 2 : 1;
}

template <typename View>
QList<View> lines(View text)
{
    QList<View> result;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = lineEndLength(text.data(), text.size(), at);
        if (end == 0) {
            ++at;
            continue;
        }
        // A view into the caller's text, not a copy, so the text must outlive the list. Two ends
        // in a row give an empty line: "a\n\nb" is three lines.
        result.append(text.sliced(start, at - start));
        at += end;
        start = at;
    }
    if (start < text.size())
        result.append(text.sliced(start));
    return result;
}

} // namespace

qsizetype endAt(QStringView text, qsizetype at)
{
    return lineEndLength(text.data(), text.size(), at);
}

QList<QStringView> split(QStringView text)
{
    return lines(text);
}

QList<QByteArrayView> split(QByteArrayView bytes)
{
    return lines(bytes);
}

} // namespace TextLines
