// SPDX-License-Identifier: GPL-3.0-or-later
// Text split into lines whatever its line ends.

#include "formats/TextLines.h"

#include <QTest>

// Splits each sample text twice, once as UTF-16 and once as UTF-8 bytes, and expects the same
// lines from both overloads of TextLines::split.
class TestTextLines : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void TestTextLines::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("LF") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("CR alone") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("mixed") << "a\rb\r\nc\nd" << QStringList{"a", "b", "c", "d"};
    // Two ends in a row enclose an empty line, which has to come out as an empty string rather
    // than vanish.
    QTest::newRow("blank lines kept") << "a\r\rb\n\nc" << QStringList{"a", "", "b", "", "c"};
    // CR and LF make a single end in that order alone; reversed, an empty line lies between them.
    QTest::newRow("LF CR is two ends") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("no end at the end") << "a" << QStringList{"a"};
    QTest::newRow("empty") << "" << QStringList{};
    // An end closes a line even when the line holds nothing, so this gives one empty line where
    // the empty text gives none.
    QTest::newRow("one line end") << "\r\n" << QStringList{""};
}

void TestTextLines::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList fromText;
    for (QStringView line : TextLines::split(text))
        fromText.append(line.toString());
    QCOMPARE(fromText, lines);
    // Held in a variable because the views in the loop below own no bytes.
    const QByteArray bytes = text.toUtf8();
    QStringList fromBytes;
    for (QByteArrayView line : TextLines::split(QByteArrayView(bytes)))
        fromBytes.append(QString::fromUtf8(line));
    QCOMPARE(fromBytes, lines);
}

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_TextLines.moc"
