// SPDX-License-Identifier: GPL-3.0-or-later
// The audio settings through the settings file: what is written comes back, and what cannot be
// read keeps its default.

#include "audio/AudioSettings.h"
#include "audio/SignalStrength.h"
#include "tests/unit/registry/ScratchConfig.h"

#include <QTest>

// Lets a test row carry a whole AudioSettings, which roundTrip() writes, reads back and compares.
// The other tests read from a configuration without values, or from one written by hand with a
// single bad value in it. Each test makes its ScratchConfig before it reads or writes any
// settings, and that order has to stay. Comparing whole structs also shows when a value disturbs a
// field other than its own.
Q_DECLARE_METATYPE(AudioSettings)

class tst_AudioSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultsOpenAndRecordNothing();
    void roundTrip_data();
    void roundTrip();
    void unreadableValuesKeepTheirDefaults_data();
    void unreadableValuesKeepTheirDefaults();
};

void tst_AudioSettings::defaultsOpenAndRecordNothing()
{
    ScratchConfig config;
    const AudioSettings settings = AudioSettings::read();
    QCOMPARE(settings.input, QString());
    QCOMPARE(settings.squelch, SquelchSettings{});
    QCOMPARE(settings.squelchLine, std::nullopt);
    QCOMPARE(settings.s9Db, SignalStrength::DefaultS9Db);
    QVERIFY(!settings.record);
    QVERIFY(settings.recording.folder.endsWith(QStringLiteral("/Vexar Recordings")));
    QCOMPARE(settings.recording.format, RecordingFormat::Flac);
    QCOMPARE(settings.recording.limits, RecordingLimits{});
    // The recorder gets an empty folder while recording is off, although recording.folder itself
    // has a default.
    QCOMPARE(settings.recorderSettings().folder, QString());
}

void tst_AudioSettings::roundTrip_data()
{
    QTest::addColumn<AudioSettings>("settings");

    AudioSettings level;
    level.input = QStringLiteral("USB Audio CODEC");
    // The level that opens the squelch, the lower one that closes it, and the hang in
    // milliseconds.
    level.squelch = {-35.5, -41.0, 1200};
    level.s9Db = -27.5;
    level.record = true;
    // The size limit is held in bytes but stored in MiB, so the row uses a whole number of them:
    // 500 MiB is 524288000 bytes.
    level.recording = {QStringLiteral("/srv/radio/recordings"), RecordingFormat::Wav, {500 * 1024 * 1024, 30}};
    QTest::newRow("level squelch, WAV, both limits") << level;

    AudioSettings line;
    line.squelchLine = SquelchLine{SquelchLine::Line::Cts, true};
    line.recording.limits.maxAgeDays = 7;
    QTest::newRow("CTS line, open while low, age limit") << line;

    AudioSettings ri;
    ri.squelchLine = SquelchLine{SquelchLine::Line::Ri, false};
    // The lowest level there is must still be accepted as S9, not taken for an unreadable value.
    ri.s9Db = -120.0;
    QTest::newRow("RI line, S9 at the floor") << ri;
}

void tst_AudioSettings::roundTrip()
{
    QFETCH(AudioSettings, settings);
    ScratchConfig config;
    settings.write();
    QCOMPARE(AudioSettings::read(), settings);
    // Covers both cases: the first row records and hands its folder on, the other two leave
    // recording off and must give an empty one.
    QCOMPARE(settings.recorderSettings().folder, settings.record ? settings.recording.folder : QString());
}

void tst_AudioSettings::unreadableValuesKeepTheirDefaults_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::newRow("a squelch that is not one") << QByteArray("\"Squelch\"=\"loud\"");
    // Opening at -40 dB and closing at -30 dB is the wrong way round, so the whole value is
    // dropped, including the hang of 500, which is readable by itself.
    QTest::newRow("a close level above the open one") << QByteArray("\"Squelch\"=\"-40:-30:500\"");
    QTest::newRow("an unknown line") << QByteArray("\"SquelchLine\"=\"dtr\"");
    // Full scale is 0 dB, so no input could reach a level of 6.
    QTest::newRow("S9 above full scale") << QByteArray("\"S9Level\"=\"6\"");
    QTest::newRow("S9 not a number") << QByteArray("\"S9Level\"=\"strong\"");
    QTest::newRow("a format that is no format") << QByteArray("\"RecordingFormat\"=\"mp3\"");
    // The 32 bits of ffffffff are -1 when read as signed; taken as unsigned they would be a limit
    // of 4294967295 MiB.
    QTest::newRow("a negative size") << QByteArray("\"RecordingsMaxMiB\"=dword:ffffffff");
    QTest::newRow("a size written as text") << QByteArray("\"RecordingsMaxMiB\"=\"lots\"");
    QTest::newRow("an empty folder") << QByteArray("\"RecordingsFolder\"=\"\"");
}

void tst_AudioSettings::unreadableValuesKeepTheirDefaults()
{
    QFETCH(QByteArray, values);
    ScratchConfig config;
    // The input beside it shows that the file was read.
    ScratchConfig::writeHive(RootKey::CurrentUser, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vexar\\Audio]\r\n"
                                                   "\"Input\"=\"Line\"\r\n"
                                                       + values + "\r\n");
    // Everything but the input stays at its default, so the bad value must neither get through nor
    // stop its neighbour from being read.
    AudioSettings expected;
    expected.input = QStringLiteral("Line");
    QCOMPARE(AudioSettings::read(), expected);
}

QTEST_GUILESS_MAIN(tst_AudioSettings)
#include "tst_AudioSettings.moc"
