// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/virtual-r7000/ControllerLine.h"
#include "tests/unit/virtual-r7000/RadioProcess.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <optional>

// A third-party controller against the virtual receiver: Hamlib's rigctl with its IC-R7000
// model (3040). rigctl speaks from controller address E0, probes commands the receiver does
// not have, and waits for an FB after a set command, so the receiver runs with --ack.
class tst_VirtualR7000Rigctl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAndSetsTheFrequency();
    void seesTheFrontPanelTuning();
    void writesAndClearsAChannel();

private:
    // rigctl's standard output for one command, trimmed; nullopt when rigctl failed.
    std::optional<QString> rigctl(const QString& device, const QStringList& command);
    // The frequency the receiver reports to a controller of our own.
    QByteArray frequencyData(const QString& device, const QByteArray& before = {});

    QString m_rigctl;
};

void tst_VirtualR7000Rigctl::initTestCase()
{
    m_rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    if (m_rigctl.isEmpty())
        QSKIP("rigctl is not on PATH (Debian package libhamlib-utils)");
}

std::optional<QString> tst_VirtualR7000Rigctl::rigctl(const QString& device, const QStringList& command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_rigctl, QStringList{"-m", "3040", "-r", device, "-s", "9600"} + command);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QByteArray tst_VirtualR7000Rigctl::frequencyData(const QString& device, const QByteArray& before)
{
    ControllerLine line;
    if (!line.open(device, 9600) || !line.write(before + QByteArray::fromHex("FEFE080103FD")))
        return QByteArray();
    // Echoes and acknowledgements come first; the reply is FE FE 01 08 03, the data, FD (no data
    // from a blank channel).
    const QByteArray head = QByteArray::fromHex("FEFE010803");
    QByteArray answer;
    for (int wait = 0; wait < 50 && !(answer.contains(head) && answer.endsWith('\xFD')); ++wait)
        answer += line.readFor(100);
    const qsizetype start = answer.indexOf(head);
    return start < 0 ? QByteArray("no reply") : answer.mid(start + head.size()).chopped(1);
}

void tst_VirtualR7000Rigctl::readsAndSetsTheFrequency()
{
    RadioProcess radio;
    QVERIFY(radio.start({QStringLiteral("--ack")}));

    QCOMPARE(rigctl(radio.devicePath(), {"f"}), QStringLiteral("145000000"));
    QCOMPARE(rigctl(radio.devicePath(), {"F", "145500000"}), QString());
    QCOMPARE(frequencyData(radio.devicePath()), QByteArray::fromHex("0000504501"));
    QCOMPARE(rigctl(radio.devicePath(), {"f"}), QStringLiteral("145500000"));
}

void tst_VirtualR7000Rigctl::seesTheFrontPanelTuning()
{
    RadioProcess radio;
    QVERIFY(radio.start({QStringLiteral("--ack")}));

    radio.command(QStringLiteral("tune 433920000"));
    QCOMPARE(rigctl(radio.devicePath(), {"f"}), QStringLiteral("433920000"));
}

// Hamlib's memory operations for this model: E n selects a channel (08 and one BCD byte), G
// FROM_VFO writes the VFO into it (09), G MCL clears it (0B), V MEM and V VFOA switch the display
// (08, and 07 00). Each rigctl run starts by putting the radio in VFO mode.
void tst_VirtualR7000Rigctl::writesAndClearsAChannel()
{
    RadioProcess radio;
    QVERIFY(radio.start({QStringLiteral("--ack")}));
    const QByteArray memoryMode = QByteArray::fromHex("FEFE080108FD");

    QCOMPARE(rigctl(radio.devicePath(), {"F", "146520000", "E", "12", "G", "FROM_VFO"}), QString());
    QCOMPARE(frequencyData(radio.devicePath(), memoryMode), QByteArray::fromHex("0000524601"));

    QCOMPARE(rigctl(radio.devicePath(), {"V", "MEM", "f"}), QStringLiteral("146520000"));
    QCOMPARE(rigctl(radio.devicePath(), {"V", "VFOA", "F", "145500000", "f"}), QStringLiteral("145500000"));
    QCOMPARE(frequencyData(radio.devicePath(), memoryMode), QByteArray::fromHex("0000524601"));

    QCOMPARE(rigctl(radio.devicePath(), {"E", "12", "G", "MCL"}), QString());
    QCOMPARE(frequencyData(radio.devicePath(), memoryMode), QByteArray());
}

QTEST_MAIN(tst_VirtualR7000Rigctl)
#include "tst_VirtualR7000Rigctl.moc"
