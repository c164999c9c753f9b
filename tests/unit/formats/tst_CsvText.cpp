// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-separated text: quoted fields, line ends, the two separators, and text that ends inside
// a quoted field.

#include "formats/CsvText.h"

#include <QTest>

// Covers reading and writing of single records, apart from what any column means. The first table
// gives text and the records expected from it; the second goes from fields to text and back again.
class TestCsvText : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void unclosedQuote();
    void writtenFieldsReadBack_data();
    void writtenFieldsReadBack();
};

void TestCsvText::read_data()
{
    QTest::addColumn<QString>("text");
    // QFETCH needs the exact type named here, so the rows below wrap their separators in QChar
    // instead of passing a bare u','.
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QList<QStringList>>("records");
    // The line on which each record starts, counted from 1.
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("plain fields") << "a,b,c\n1,2,3\n"
                                  << QChar(u',') << QList<QStringList>{{"a", "b", "c"}, {"1", "2", "3"}}
                                  << QList<int>{1, 2};
    QTest::newRow("CRLF line ends, no end at the last")
        << "a,b\r\nc,d" << QChar(u',') << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
    QTest::newRow("separator inside quotes")
        << "\"Multicom, Aviation\",x\n"
        << QChar(u',') << QList<QStringList>{{"Multicom, Aviation", "x"}} << QList<int>{1};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",2\n"
                                   << QChar(u',') << QList<QStringList>{{"say \"hi\"", "2"}} << QList<int>{1};
    QTest::newRow("line break inside quotes counts its line")
        << "\"one\ntwo\",x\nnext,y\n"
        << QChar(u',') << QList<QStringList>{{"one\ntwo", "x"}, {"next", "y"}} << QList<int>{1, 3};
    // Two separators make three fields, and a line of nothing but separators is not a blank line.
    QTest::newRow("empty fields kept") << ",,\n" << QChar(u',') << QList<QStringList>{{"", "", ""}} << QList<int>{1};
    QTest::newRow("blank lines left out") << "a\n\n   \r\nb\n"
                                          << QChar(u',') << QList<QStringList>{{"a"}, {"b"}} << QList<int>{1, 4};
    QTest::newRow("semicolons, commas as decimal point")
        << "Location;Frequency\n1;146,520000\n"
        << QChar(u';') << QList<QStringList>{{"Location", "Frequency"}, {"1", "146,520000"}} << QList<int>{1, 2};
    // Left in place, the mark would become part of the first field, and a heading there would no
    // longer match its name.
    QTest::newRow("byte order mark dropped")
        << QStringLiteral("\uFEFFa,b\n") << QChar(u',') << QList<QStringList>{{"a", "b"}} << QList<int>{1};
    // The quote comes after "12", so it does not open a quoted field and needs no partner.
    QTest::newRow("stray quote inside a field taken as it is")
        << "12\" dish,x\n"
        << QChar(u',') << QList<QStringList>{{"12\" dish", "x"}} << QList<int>{1};
    QTest::newRow("empty text") << "" << QChar(u',') << QList<QStringList>{} << QList<int>{};
}

void TestCsvText::read()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<int>, lines);

    const QList<CsvText::Record> read = CsvText::read(text, separator);
    QList<QStringList> fields;
    QList<int> starts;
    for (const CsvText::Record& record : read) {
        // Text whose quotes are all closed must not yield a record marked as cut short.
        QVERIFY(record.complete);
        fields.append(record.fields);
        starts.append(record.line);
    }
    QCOMPARE(fields, records);
    QCOMPARE(starts, lines);
}

// The rest of the text after an opening quote that is never closed is one record, marked so that
// no reader takes it for good data.
void TestCsvText::unclosedQuote()
{
    const QList<CsvText::Record> read = CsvText::read(u"a,b\n1,\"open\n2,3\n", u',');
    QCOMPARE(read.size(), 2);
    QVERIFY(read.at(0).complete);
    QCOMPARE(read.at(0).text, "a,b");
    QVERIFY(!read.at(1).complete);
    QCOMPARE(read.at(1).line, 2);
    // The text of the unclosed record runs to the very end, last line break included, whereas the
    // complete record before it has lost its own.
    QCOMPARE(read.at(1).text, "1,\"open\n2,3\n");
}

void TestCsvText::writtenFieldsReadBack_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("written");

    QTest::newRow("plain") << QStringList{"1", "Tower", "119.300000"} << QChar(u',') << "1,Tower,119.300000\r\n";
    QTest::newRow("separator quoted") << QStringList{"Multicom, Aviation", "x"} << QChar(u',')
                                      << "\"Multicom, Aviation\",x\r\n";
    // What needs quotes depends on the separator in use: the comma is plain text when fields are
    // split at ';'.
    QTest::newRow("other separator not quoted") << QStringList{"a,b", "c"} << QChar(u';') << "a,b;c\r\n";
    // The reader would take this quote unquoted as well, but the writer still quotes the field and
    // doubles it.
    QTest::newRow("quote doubled") << QStringList{"12\" dish"} << QChar(u',') << "\"12\"\" dish\"\r\n";
    QTest::newRow("line break quoted") << QStringList{"one\ntwo", ""} << QChar(u',') << "\"one\ntwo\",\r\n";
    // Spaces and tabs at either edge get quotes, so that they are not lost as padding.
    QTest::newRow("edge spaces quoted") << QStringList{" padded ", "tab\t"} << QChar(u',')
                                        << "\" padded \",\"tab\t\"\r\n";
}

void TestCsvText::writtenFieldsReadBack()
{
    QFETCH(QStringList, fields);
    QFETCH(QChar, separator);
    QFETCH(QString, written);

    const QString line = CsvText::line(fields, separator);
    QCOMPARE(line, written);
    const QList<CsvText::Record> read = CsvText::read(line, separator);
    // One record must come back even when a field holds a line break.
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().fields, fields);
}

QTEST_GUILESS_MAIN(TestCsvText)
#include "tst_CsvText.moc"
