// SPDX-License-Identifier: GPL-3.0-or-later
// The program without a window hearing the virtual receiver through a private PulseAudio:
// rigctl -m 2 reads the squelch and the strength following the signal, and every opening is
// recorded.

#include "tests/e2e/HeadlessProgram.h"
#include "tests/e2e/RigctlClient.h"
#include "tests/fixtures/PrivatePulseAudio.h"
#include "tests/fixtures/VirtualRadio.h"
#include "tools/virtual-r7000/FrontPanel.h"
#include "tools/virtual-r7000/SpeakerOutput.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace virtualr7000;

namespace {

constexpr int SettleMs = 30000;

} // namespace

class tst_HeadlessAudio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inputsAreListed();
    void rigctlFollowsTheSquelch();

private:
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
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QString listing = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY2(listing.startsWith(QStringLiteral("None\n")), qPrintable(listing));
    QVERIFY2(listing.contains(QStringLiteral("Receiver-line\tvexar_line\n")), qPrintable(listing));
}

void tst_HeadlessAudio::rigctlFollowsTheSquelch()
{
    if (RigctlClient::program().isEmpty())
        QSKIP("rigctl is not on PATH (Debian package libhamlib-utils)");
    VirtualRadio line;
    QVERIFY2(line.isValid(), qPrintable(line.error()));
    FrontPanel panel(line.radio);
    SpeakerOutput speaker([&] { return panel.activeFrequencies().contains(line.radio.frequency()); });
    QVERIFY2(speaker.start(QLatin1String(PrivatePulseAudio::SinkName)), qPrintable(speaker.error()));

    QTemporaryDir recordings;
    HeadlessProgram program(line, {QStringLiteral("--audio-input"), QStringLiteral("Receiver-line"),
                                   QStringLiteral("--squelch"), QStringLiteral("-40:-43:300"),
                                   QStringLiteral("--record"), recordings.path()});
    const quint16 port = program.waitUntilServing();
    QVERIFY2(port != 0, program.log().constData());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("hearing the radio on Receiver-line"), program.log().constData(),
                              SettleMs);

    QCOMPARE(RigctlClient(port).run({QStringLiteral("get_dcd")}), QStringLiteral("0"));
    QCOMPARE(panel.execute(QStringLiteral("active %1").arg(line.radio.frequency())), QString());
    QTRY_COMPARE_WITH_TIMEOUT(RigctlClient(port).run({QStringLiteral("get_dcd")}), QStringLiteral("1"), SettleMs);
    // The tone is at -10 dBFS, S9 at -20 by default.
    const int strength = RigctlClient(port).run({QStringLiteral("l"), QStringLiteral("STRENGTH")}).toInt();
    QVERIFY2(qAbs(strength - 10) <= 1, qPrintable(QString::number(strength)));

    QCOMPARE(panel.execute(QStringLiteral("active")), QString());
    QTRY_COMPARE_WITH_TIMEOUT(RigctlClient(port).run({QStringLiteral("get_dcd")}), QStringLiteral("0"), SettleMs);
    QVERIFY(RigctlClient(port).run({QStringLiteral("l"), QStringLiteral("STRENGTH")}).toInt() < -40);
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains("recorded "), program.log().constData(), SettleMs);
    const QStringList files = QDir(recordings.path()).entryList({QStringLiteral("*.flac")});
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().contains(QStringLiteral("_145000000_FMN")), qPrintable(files.first()));
}

QTEST_GUILESS_MAIN(tst_HeadlessAudio)
#include "tst_HeadlessAudio.moc"
