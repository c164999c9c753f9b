// SPDX-License-Identifier: GPL-3.0-or-later
// The program without a window hearing the virtual receiver through a private PulseAudio:
// rigctl -m 2 reads the squelch and the strength following the signal, every opening is
// recorded, and the --listening-log rows name the recordings made during their rests.

#include "audio/Recorder.h"
#include "formats/CsvText.h"
#include "listening/ListeningRow.h"
#include "tests/e2e/HeadlessProgram.h"
#include "tests/e2e/RecordingReader.h"
#include "tests/e2e/RigctlClient.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tools/virtual-r7000/AirSound.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace virtualr7000;

namespace {

// Runs the program with command-line options against a virtual receiver and judges it from
// outside, by its log, rigctl's answers and the files it writes. The front panel decides which
// frequencies carry a signal; the speaker output asks it about the tuned one and plays into the
// private sound server, where the program listens. The speaker is started before the program, and
// the signal is changed only after the log says that the radio is heard. Since the effects show up
// in another process, they are polled for up to this many milliseconds.
constexpr int SettleMs = 30000;

// The rows of a --listening-log file, its header left out.
QList<ListeningRow> listeningRows(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened, for example because it is not there yet, counts as having no
    // rows, so a caller that polls simply tries again.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<CsvText::Record> records = CsvText::read(QString::fromUtf8(file.readAll()), u',');
    QList<ListeningRow> rows;
    for (const CsvText::Record& record : records.mid(1)) {
        QString problem;
        // A record that cannot be read as a row is left out. A line caught half written thus does
        // no harm, as the next poll reads the file afresh.
        if (const auto row = ListeningCsv::row(record.fields, &problem))
            rows.append(*row);
    }
    return rows;
}

} // namespace

class tst_HeadlessAudio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inputsAreListed();
    void rigctlFollowsTheSquelch();
    void listeningLogNamesTheRecordings();

private:
    // Made in initTestCase() and kept for the life of the test object, so the server outlasts the
    // speakers and programs, which are locals of the test functions.
    std::unique_ptr<PrivatePulseAudio> m_pulse;
};

void tst_HeadlessAudio::initTestCase()
{
    m_pulse = std::make_unique<PrivatePulseAudio>();
    if (!m_pulse->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private sound server: %1").arg(m_pulse->why())));
}

void tst_HeadlessAudio::inputsAreListed()
{
    QProcess program;
    program.start(QStringLiteral(VEXAR_PROGRAM), {QStringLiteral("--audio-input"), QStringLiteral("list")});
    // False on a timeout or when the program did not start. The exit code and the output mean
    // something only after this.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QString listing = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY2(listing.startsWith(QStringLiteral("None\n")), qPrintable(listing));
    // An input's line holds its name, a tab and then the sound server's name for it. The tests
    // below choose the input by the first of these.
    QVERIFY2(listing.contains(QStringLiteral("Receiver-line\tvexar_line\n")), qPrintable(listing));
}

void tst_HeadlessAudio::rigctlFollowsTheSquelch()
{
    // Skips this test alone; the others do without rigctl.
    if (RigctlClient::program().isEmpty())
        QSKIP("rigctl is not on PATH (Debian package libhamlib-utils)");
    VirtualRadio line;
    QVERIFY2(line.isValid(), qPrintable(line.error()));
    FrontPanel panel(line.radio);
    // The callback holds panel and line by reference. Both are declared earlier and so are
    // destroyed after the speaker, an order to keep.
    SpeakerOutput speaker([&] { return panel.activeFrequencies().contains(line.radio.frequency()); });
    QVERIFY2(speaker.start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(speaker.error()));

    QTemporaryDir recordings;
    HeadlessProgram program(line, {QStringLiteral("--audio-input"), QStringLiteral("Receiver-line"),
                                   QStringLiteral("--squelch"), QStringLiteral("-40:-43:300"),
                                   QStringLiteral("--record"), recordings.path()});
    // Port 0 means that the program never came to serve; its log then says why in the failure
    // message.
    const quint16 port = program.waitUntilServing();
    QVERIFY2(port != 0, program.log().constData());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("hearing the radio on Receiver-line"), program.log().constData(),
                              SettleMs);

    // The squelch must be closed before there is a signal, or the 1 polled for below would prove
    // nothing.
    QCOMPARE(RigctlClient(port).run({QStringLiteral("get_dcd")}), QStringLiteral("0"));
    QCOMPARE(panel.execute(QStringLiteral("active %1").arg(line.radio.frequency())), QString());
    QTRY_COMPARE_WITH_TIMEOUT(RigctlClient(port).run({QStringLiteral("get_dcd")}), QStringLiteral("1"), SettleMs);
    // The tone is at -10 dBFS, S9 at -20 by default.
    const int strength = RigctlClient(port).run({QStringLiteral("l"), QStringLiteral("STRENGTH")}).toInt();
    // STRENGTH is in dB relative to S9: -10 - (-20) = 10, with 1 dB allowed either way.
    QVERIFY2(qAbs(strength - 10) <= 1, qPrintable(QString::number(strength)));

    // Without a frequency the command leaves none active, so the tone stops. An empty answer from
    // execute() is success.
    QCOMPARE(panel.execute(QStringLiteral("active")), QString());
    QTRY_COMPARE_WITH_TIMEOUT(RigctlClient(port).run({QStringLiteral("get_dcd")}), QStringLiteral("0"), SettleMs);
    // If rigctl gave no number, toInt() would return 0, which fails this check too.
    QVERIFY(RigctlClient(port).run({QStringLiteral("l"), QStringLiteral("STRENGTH")}).toInt() < -40);
    // The folder is listed only after the log reports a recording. One opening of the squelch must
    // have made exactly one file.
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("recorded "), program.log().constData(), SettleMs);
    const QStringList files = QDir(recordings.path()).entryList({QStringLiteral("*.flac")});
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().contains(QStringLiteral("_145000000_FMN")), qPrintable(files.first()));
}

// The radio's own scan stops on a frequency with a signal: the squelch opens and a recording
// begins, and when the scan goes on, the rest's row names that recording, which holds the tone.
void tst_HeadlessAudio::listeningLogNamesTheRecordings()
{
    VirtualRadio line;
    QVERIFY2(line.isValid(), qPrintable(line.error()));
    FrontPanel panel(line.radio);
    SpeakerOutput speaker([&] { return panel.activeFrequencies().contains(line.radio.frequency()); });
    QVERIFY2(speaker.start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(speaker.error()));

    QTemporaryDir folder;
    // filePath() only joins the names; the test does not create this folder.
    const QString recordings = folder.filePath(QStringLiteral("recordings"));
    const QString logPath = folder.filePath(QStringLiteral("listening.csv"));
    HeadlessProgram program(line,
                            {QStringLiteral("--audio-input"), QStringLiteral("Receiver-line"),
                             QStringLiteral("--squelch"), QStringLiteral("-40:-43:300"), QStringLiteral("--record"),
                             recordings, QStringLiteral("--listening-log"), logPath});
    QVERIFY2(program.waitUntilServing() != 0, program.log().constData());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("hearing the radio on Receiver-line"), program.log().constData(),
                              SettleMs);

    constexpr qint64 Active = 145'050'000;
    QCOMPARE(panel.execute(QStringLiteral("active %1").arg(Active)), QString());
    // The signal is set before the scan begins, so the first pass can stop on it. Steps of 25 kHz
    // from 145.000 MHz reach 145.050 as the third frequency.
    QCOMPARE(panel.execute(QStringLiteral("scan 145000000 145200000 25000")), QString());
    // The frequency the radio was found on may make a row of its own before the scan.
    const auto restOnTheSignal = [&] {
        const QList<ListeningRow> rows = listeningRows(logPath);
        const auto found =
            std::find_if(rows.begin(), rows.end(), [](const ListeningRow& row) { return row.hertz == Active; });
        // Copies the row out, since the list it was found in ends with the lambda. An empty
        // optional counts as false, and the poll below goes on.
        return found == rows.end() ? std::optional<ListeningRow>() : *found;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(restOnTheSignal(), program.log().constData(), SettleMs);
    // Ends the scan so that the radio does not keep returning to the signal.
    QCOMPARE(panel.execute(QStringLiteral("scan off")), QString());

    // Dereferenced without a check because the poll above has just found such a row; had it
    // failed, the macro would have left the test.
    const ListeningRow rest = *restOnTheSignal();
    QVERIFY2(rest.restMs >= 2000, qPrintable(QString::number(rest.restMs)));
    QCOMPARE(rest.recordings.size(), 1);
    const QString path = rest.recordings.first();
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(recordings).absolutePath());
    QVERIFY2(QFileInfo(path).fileName().contains(QStringLiteral("_145050000_")), qPrintable(path));
    // The file is finished once the squelch has closed behind the scan.
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("recorded " + path.toUtf8()), program.log().constData(), SettleMs);
    const auto recording = readRecording(path);
    QVERIFY2(recording, qPrintable(path));
    // At 48000 samples a second this asks for at least one second of sound.
    QVERIFY2(recording->samples.size() >= 48000, qPrintable(QString::number(recording->samples.size())));
    // Skips the pre-roll, sound from before the squelch opened, and a further 4800 samples or 0.1
    // s, then takes 24000 samples, half a second. Silence ahead of the tone would otherwise weaken
    // the measurement.
    const QList<qint16> middle = recording->samples.mid(48000 * Recorder::PreRollMs / 1000 + 4800, 24000);
    QVERIFY(toneOverDb(middle, 48000, AirSound::ToneHz, 1500) > 30);
}

// Runs with a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(tst_HeadlessAudio)
#include "tst_HeadlessAudio.moc"
