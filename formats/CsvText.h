// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Comma-separated text as RFC 4180 has it, with the separator chosen by the caller (',' or, in
// the files of programs run where the comma is the decimal point, ';'): a field may be quoted,
// a quoted field may hold the separator, line breaks and doubled quotes. Lines end in CR LF, LF or
// a CR alone (TextLines).
namespace CsvText {

struct Record
{
    int line = 0; // where the record begins, counted from 1
    QStringList fields;
    // False for a record whose quoted field was still open at the end of the text: what it holds
    // is everything up to that end, and it should not be trusted.
    bool complete = true;
    // The record's text as it stood in the file, without its line end, for messages.
    QString text;
};

// The records of a text, blank lines left out.
QList<Record> read(QStringView text, QChar separator);

// The field as written in a record: quoted when it holds the separator, a quote, a line break,
// or space at either end (which readers elsewhere may trim), otherwise as it is.
QString field(const QString& value, QChar separator);
// A record with its line end, CRLF.
QString line(const QStringList& fields, QChar separator);

} // namespace CsvText
