// SPDX-License-Identifier: GPL-3.0-or-later
#include <QProcess>
#include <QTest>

namespace {

// What one finished run left behind. The defaults double as the failure result: an exit code of -1
// matches neither the 0 nor the 2 that the callers compare with, so a run that hung, crashed or
// never began fails their first check.
struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program with no display at all: no X or Wayland display, no Qt platform chosen.
// An application object made before the command line is answered would abort here.
Outcome runWithoutDisplay(const QStringList& arguments)
{
    // A copy of this process's environment, so removing the names changes only what the child
    // sees. The test run's own platform choice would otherwise be inherited and hide an early need
    // for a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEXAR_EXECUTABLE), arguments);
    // False covers both a program that could not be started and one still running after a minute;
    // the latter is killed when the QProcess is destroyed on return. The exit status is checked as
    // well because a crash also counts as finished.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

} // namespace

// Each test runs the built program as a child process and judges it by exit code and output alone.
// The two table-driven tests go through runWithoutDisplay, while the last two start the program in
// the inherited environment, because they are about a normal start.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutStarting_data();
    void answersWithoutStarting();
    void refusesWhatItDoesNotKnow_data();
    void refusesWhatItDoesNotKnow();
    void startsTheWindowWithoutOptions();
    void civLogThatCannotBeOpenedStopsTheStart();
};

void tst_CommandLine::answersWithoutStarting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expectedOut");

    // VEXAR_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    const QByteArray version = "vexar " VEXAR_VERSION "\n";
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version;
    // The platform option and its value must both be taken out before the rest is judged, or
    // "offscreen" would be refused as a stray argument.
    QTest::newRow("Qt's own option beside ours")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")}
        << version;
    // Only the first line of the help is given here; the options listed below it are checked in
    // the test itself.
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QByteArray("Usage: vexar [options]\n");
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QByteArray("Usage: vexar [options]\n");
}

void tst_CommandLine::answersWithoutStarting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expectedOut);

    const Outcome outcome = runWithoutDisplay(arguments);
    QCOMPARE(outcome.exitCode, 0);
    // A prefix match, because the help text goes on after its usage line.
    QVERIFY2(outcome.out.startsWith(expectedOut), outcome.out.constData());
    QCOMPARE(outcome.err, QByteArray());
    if (arguments.contains(QStringLiteral("-h")) || arguments.contains(QStringLiteral("--help"))) {
        for (const char* option : {"-h, --help", "-v, --version", "--civ-log <FILE>", "--listening-log <FILE>",
                                   "--listening-rest <SECONDS>"})
            QVERIFY2(outcome.out.contains(option), option);
        QVERIFY2(!outcome.out.contains("platform"), "Qt's options are accepted, not advertised");
    }
}

void tst_CommandLine::refusesWhatItDoesNotKnow_data()
{
    // The second column is text the error line must contain, usually the option at fault.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("named");

    QTest::newRow("unknown long option") << QStringList{QStringLiteral("--frequency")} << QByteArray("frequency");
    // The quotes matter: a bare x would already be found in the "vexar: " that opens every error
    // line.
    QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << QByteArray("'x'");
    QTest::newRow("argument where none is taken") << QStringList{QStringLiteral("COM3")} << QByteArray("COM3");
    QTest::newRow("value missing") << QStringList{QStringLiteral("-platform")} << QByteArray("platform");
    QTest::newRow("log file missing") << QStringList{QStringLiteral("--civ-log")} << QByteArray("civ-log");
    QTest::newRow("listening log file missing")
        << QStringList{QStringLiteral("--listening-log")} << QByteArray("listening-log");
    QTest::newRow("GHz band neither on nor off")
        << QStringList{QStringLiteral("--headless"), QStringLiteral("--ghz-band"), QStringLiteral("yes")}
        << QByteArray("ghz-band");
    QTest::newRow("rest not a number") << QStringList{QStringLiteral("--listening-rest"), QStringLiteral("2s")}
                                       << QByteArray("listening-rest");
    QTest::newRow("rest of no time") << QStringList{QStringLiteral("--listening-rest"), QStringLiteral("0")}
                                     << QByteArray("listening-rest");
    // One second more than the 3600 of a full hour.
    QTest::newRow("rest past an hour") << QStringList{QStringLiteral("--listening-rest"), QStringLiteral("3601")}
                                       << QByteArray("listening-rest");
    QTest::newRow("squelch above full scale")
        << QStringList{QStringLiteral("--squelch"), QStringLiteral("6")} << QByteArray("--squelch");
    // The opening level comes first: -40 opens and -30 closes, and -30 is the higher of the two.
    QTest::newRow("squelch closing above its opening")
        << QStringList{QStringLiteral("--squelch"), QStringLiteral("-40:-30")} << QByteArray("--squelch");
    QTest::newRow("squelch on an output line")
        << QStringList{QStringLiteral("--squelch-line"), QStringLiteral("rts")} << QByteArray("--squelch-line");
    QTest::newRow("squelch line of a polarity not known")
        << QStringList{QStringLiteral("--squelch-line"), QStringLiteral("cts:high")} << QByteArray("--squelch-line");
    QTest::newRow("S9 above full scale")
        << QStringList{QStringLiteral("--s9-level"), QStringLiteral("3")} << QByteArray("--s9-level");
    QTest::newRow("recordings in MP3")
        << QStringList{QStringLiteral("--record-format"), QStringLiteral("mp3")} << QByteArray("--record-format");
    // Here and in the next row the error must name the option that is lacking, not the one that
    // was given.
    QTest::newRow("scan without headless")
        << QStringList{QStringLiteral("--scan"), QStringLiteral("Airband")} << QByteArray("--headless");
    QTest::newRow("scan without a squelch")
        << QStringList{QStringLiteral("--headless"), QStringLiteral("--scan"), QStringLiteral("Airband")}
        << QByteArray("--audio-input");
    QTest::newRow("scan timing without a window")
        << QStringList{QStringLiteral("--scan-timing"), QStringLiteral("50:0:2000")} << QByteArray("--scan-timing");
    QTest::newRow("scan priority outside the bands")
        << QStringList{QStringLiteral("--scan-priority"), QStringLiteral("10:AM")} << QByteArray("--scan-priority");
    QTest::newRow("value given to a switch") << QStringList{QStringLiteral("--version=1")} << QByteArray("version");
    // The mistake wins over the request for help: exit code 2 and nothing on standard output.
    QTest::newRow("help beside a mistake")
        << QStringList{QStringLiteral("--help"), QStringLiteral("--bogus")} << QByteArray("bogus");
}

void tst_CommandLine::refusesWhatItDoesNotKnow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, named);

    const Outcome outcome = runWithoutDisplay(arguments);
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.out, QByteArray());
    // One line, naming the program and what was wrong, and where to look.
    QVERIFY2(outcome.err.startsWith("vexar: "), outcome.err.constData());
    QVERIFY2(outcome.err.contains(named), outcome.err.constData());
    QVERIFY2(outcome.err.contains("--help"), outcome.err.constData());
    // Together with the check for a final newline, this proves exactly one complete line.
    QCOMPARE(outcome.err.count('\n'), 1);
    QVERIFY(outcome.err.endsWith('\n'));
}

// No option: the command line lets the program go on to its window (the offscreen platform
// of the test run), which stays up until it is told to stop.
void tst_CommandLine::startsTheWindowWithoutOptions()
{
    QProcess program;
    program.start(QStringLiteral(VEXAR_EXECUTABLE), QStringList{});
    // Without this check a program that failed to start would pass the next one, since
    // waitForFinished returns false for it too.
    QVERIFY(program.waitForStarted());
    // Here the time-out is the success, so a passing run always spends these three seconds.
    QVERIFY2(!program.waitForFinished(3000), program.readAllStandardError().constData());
    program.kill();
    // Waits for the killed child to end, so the QProcess is not destroyed while it still runs.
    program.waitForFinished();
}

// Asked for a log it cannot write, the program says why and does not start without it.
void tst_CommandLine::civLogThatCannotBeOpenedStopsTheStart()
{
    // The missing folder makes opening fail even for root, which a read-only file would not.
    const QString path = QStringLiteral("/nonexistent-folder/civ.log");
    QProcess program;
    program.start(QStringLiteral(VEXAR_EXECUTABLE), {QStringLiteral("--civ-log"), path});
    QVERIFY(program.waitForFinished(60000));
    // A failure to start gives 1, distinct from the 2 of a command line that was refused.
    QCOMPARE(program.exitCode(), 1);
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(err.contains("vexar: The CI-V log /nonexistent-folder/civ.log cannot be opened"), err.constData());
}

// The test needs no display itself, and QProcess's blocking waits work without a running event
// loop.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
