// SPDX-License-Identifier: GPL-3.0-or-later
// What the scan panel keeps: its times, priority channel and list through the settings file (what
// is written comes back, what cannot be read keeps its default), the priority channel as the
// listener writes it, and the names a list may be saved under.

#include "scan/ScanList.h"
#include "scan/ScanPriority.h"
#include "scan/ScanSettings.h"
#include "tests/unit/registry/ScratchConfig.h"

#include <QTest>

// Lets whole settings objects be a column of the roundTrip table, which stores its values in
// QVariant.
Q_DECLARE_METATYPE(ScanSettings)

class tst_ScanSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutAFile();
    void roundTrip_data();
    void roundTrip();
    void unreadableValuesKeepTheirDefaults_data();
    void unreadableValuesKeepTheirDefaults();
    void priorityChannels_data();
    void priorityChannels();
    void listNames_data();
    void listNames();
};

// No file is written here, so read() has only its defaults to give, and these have to equal a
// freshly made ScanSettings.
void tst_ScanSettings::defaultsWithoutAFile()
{
    ScratchConfig config;
    QCOMPARE(ScanSettings::read(), ScanSettings{});
    QCOMPARE(ScanSettings::read().timing, ScanTiming{});
}

void tst_ScanSettings::roundTrip_data()
{
    QTest::addColumn<ScanSettings>("settings");

    ScanSettings slow;
    // The numbers go to the times in the order ScanTiming declares them, so reordering its members
    // would change their meaning without a compile error. All four differ, so two times swapped in
    // writing or reading would show.
    slow.timing = {400, 60, 5000, 2000};
    slow.priority = QStringLiteral("121.5000:AM");
    slow.list = QStringLiteral("Airband");
    QTest::newRow("a sound server's delay, a priority channel, a saved list") << slow;

    ScanSettings edges;
    // The lowest and highest values that have to survive. Zero is good for some times, while the
    // window and the priority interval start at 1, as the rows of refused values below show.
    edges.timing = {0, 1, 0, ScanSettings::MostMs};
    // The list setting holds a range's text as readily as a saved list's name.
    edges.list = QStringLiteral("118-137:8.33k:AM");
    QTest::newRow("the times at their ends, a range, no priority channel") << edges;
}

void tst_ScanSettings::roundTrip()
{
    QFETCH(ScanSettings, settings);
    ScratchConfig config;
    settings.write();
    // Compares with the object that was written, so a setting left out by either write() or read()
    // fails here once its value differs from the default.
    QCOMPARE(ScanSettings::read(), settings);
}

// Each row is one line of registry text, which the test puts under the Scan key.
void tst_ScanSettings::unreadableValuesKeepTheirDefaults_data()
{
    QTest::addColumn<QByteArray>("values");
    // Text where a number belongs: the wrong type, not a wrong value.
    QTest::newRow("a settle time written as text") << QByteArray("\"SettleMs\"=\"long\"");
    // As a signed 32-bit number ffffffff is -1.
    QTest::newRow("a negative resume delay") << QByteArray("\"ResumeMs\"=dword:ffffffff");
    QTest::newRow("a window of nothing") << QByteArray("\"WindowMs\"=dword:00000000");
    // Hexadecimal ea61 is 60'001 ms, one more than a minute.
    QTest::newRow("a window above a minute") << QByteArray("\"WindowMs\"=dword:0000ea61");
    QTest::newRow("a priority interval of nothing") << QByteArray("\"PriorityEveryMs\"=dword:00000000");
    QTest::newRow("a list written as a number") << QByteArray("\"List\"=dword:00000005");
}

void tst_ScanSettings::unreadableValuesKeepTheirDefaults()
{
    QFETCH(QByteArray, values);
    ScratchConfig config;
    // The priority channel beside it shows that the file was read.
    ScratchConfig::writeHive(RootKey::CurrentUser, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vexar\\Scan]\r\n"
                                                   "\"Priority\"=\"145.5\"\r\n"
                                                       + values + "\r\n");
    // Defaults in everything but the priority channel: one bad value costs only itself, not the
    // rest of the file.
    ScanSettings expected;
    expected.priority = QStringLiteral("145.5");
    QCOMPARE(ScanSettings::read(), expected);
}

void tst_ScanSettings::priorityChannels_data()
{
    QTest::addColumn<QString>("text");
    // Zero can serve as the mark because 0 Hz lies outside the bands and is never a good result.
    QTest::addColumn<qint64>("hertz"); // 0: refused
    QTest::addColumn<QString>("mode"); // empty: none
    QTest::addColumn<QString>("said"); // the problem, or the text written back

    // The text written back is normalised: four decimals and the mode in capitals, whatever the
    // listener typed.
    QTest::newRow("a frequency and its mode") << "121.5:am" << qint64(121'500'000) << "AM" << "121.5000:AM";
    // Without a mode the colon is left out too.
    QTest::newRow("a frequency alone") << "145.5" << qint64(145'500'000) << "" << "145.5000";
    QTest::newRow("above 1 GHz") << "1296.2:USB" << qint64(1'296'200'000) << "USB" << "1296.2000:USB";
    QTest::newRow("two modes") << "121.5:AM:FMN" << qint64(0) << ""
                               << "takes FREQ[:MODE], not '121.5:AM:FMN': one mode at most";
    QTest::newRow("outside the bands") << "10" << qint64(0) << ""
                                       << "10: Outside the bands 25-1000, 1025-2000 MHz";
    QTest::newRow("no mode") << "121.5:loud" << qint64(0) << ""
                             << "121.5:loud: 'loud' is no mode: AM, FMW, FMN, SSB, CW, LSB or USB";
}

// Refused rows check only the message and return; accepted rows go on to the channel and its text.
void tst_ScanSettings::priorityChannels()
{
    QFETCH(QString, text);
    QFETCH(qint64, hertz);
    QFETCH(QString, mode);
    QFETCH(QString, said);

    QString problem;
    const std::optional<ScanChannel> channel = ScanPriority::parse(text, &problem);
    if (hertz == 0) {
        QVERIFY(!channel);
        QCOMPARE(problem, said);
        return;
    }
    QVERIFY2(channel, qPrintable(problem));
    QCOMPARE(channel->hertz, hertz);
    // Checks only that a mode is there or not; which one it is shows in the text compared next.
    QCOMPARE(channel->mode.has_value(), !mode.isEmpty());
    QCOMPARE(ScanPriority::text(*channel), said);
    // What is written back reads as the same channel.
    QCOMPARE(ScanPriority::parse(said, &problem), channel);
}

void tst_ScanSettings::listNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem"); // empty: it may be saved

    QTest::newRow("words") << "Local repeaters" << "";
    // Names are compared whole, so beginning like the saved Airband is no clash.
    QTest::newRow("a name beside a saved one") << "Airband 2" << "";
    // Spaces alone count as no name.
    QTest::newRow("nothing") << "  " << "Type a name to save the list under";
    // The lists' file marks each list with a [NAME] line, so a bracket inside the name would
    // confuse its reading.
    QTest::newRow("a bracket the file would misread")
        << "Air[1]" << "A scan list's name cannot hold [, ] or control characters: 'Air[1]'";
    // The same text can stand for a range where a list is named, so a list saved under it would be
    // ambiguous.
    QTest::newRow("a range's form") << "118-137:25k" << "'118-137:25k' reads as a range: give the list a name of words";
    // Outer spaces and letter case are ignored in the comparison, and the message quotes the saved
    // spelling.
    QTest::newRow("taken, in another case")
        << " airband " << "A scan list named 'Airband' is saved already: choose another name";
}

void tst_ScanSettings::listNames()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    const QList<ScanList> saved{{QStringLiteral("Airband"), {{ScanSource::Kind::Range, QStringLiteral("118-137:25k")}}}};
    // A name that may be saved gives no problem at all; turning that into an empty string lets one
    // column serve both outcomes.
    QCOMPARE(listNameProblem(name, saved).value_or(QString()), problem);
}

QTEST_GUILESS_MAIN(tst_ScanSettings)
#include "tst_ScanSettings.moc"
