// SPDX-License-Identifier: GPL-3.0-or-later
// The CI-V log: the monitor's lines for a link's traffic, appended to a file and on disk as soon
// as each is written, against the virtual receiver on a pseudo-terminal.

#include "link/ReceiverLink.h"
#include "monitor/TrafficLog.h"
#include "platform/application/Errors.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The lines of the file as another reader sees them now, without their time column.
QStringList linesWithoutTime(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + path};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines << QString::fromUtf8(line).section(QLatin1Char('\t'), 1);
    }
    return lines;
}

// The row that marks the port's opening, as the log writes it today.
QString openingLine(const VirtualRadio& line)
{
    return QStringLiteral("\t\t%1 opened, %2").arg(line.portName(), QDate::currentDate().toString(Qt::ISODate));
}

} // namespace

class TestTrafficLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linesAreOnDiskAsTheyHappen();
    void appendsToWhatIsThere();
    void oneEchoForEachFrameSent();
    void unwritablePathIsRefused();
};

void TestTrafficLog::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void TestTrafficLog::linesAreOnDiskAsTheyHappen()
{
    MessageRecorder recorder;
    VirtualRadio line;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("civ.log"));
    ReceiverLink link;
    TrafficLog log(&link, path);
    LineSettings settings;
    settings.portNumber = line.comNumber();
    link.open(settings);

    link.readFrequency();
    const QString opening = openingLine(line);
    const QStringList exchange{
        opening,
        "sent\tFE FE 08 01 03 FD\tread-frequency request",
        "received\tFE FE 08 01 03 FD\techo of our read-frequency request",
        "received\tFE FE 01 08 03 00 00 00 45 01 FD\tfrequency reply 145.000.0 MHz",
    };
    // Read while the log is still open: each line was flushed as it was written.
    QTRY_COMPARE_WITH_TIMEOUT(linesWithoutTime(path), exchange, 10000);

    line.radio.injectRaw(QByteArray::fromHex("123456"));
    line.radio.tune(146'500'000);
    QTRY_COMPARE_WITH_TIMEOUT(linesWithoutTime(path).mid(4),
                              (QStringList{"received\t12 34 56\tnoise, 3 bytes that form no frame",
                                           "received\tFE FE 00 08 00 00 00 50 46 01 FD\tfrequency broadcast "
                                           "146.500.0 MHz"}),
                              10000);

    // Times are the time of day to the millisecond, a moment ago, and never go back.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QTime now = QTime::currentTime();
    QTime last;
    for (const QByteArray& text : file.readAll().trimmed().split('\n')) {
        const QTime time =
            QTime::fromString(QString::fromLatin1(text.split('\t').value(0)), QStringLiteral("hh:mm:ss.zzz"));
        QVERIFY2(time.isValid() && qAbs(time.msecsTo(now)) < 60'000, text.constData());
        QVERIFY2(!last.isValid() || last <= time, text.constData());
        last = time;
    }
}

void TestTrafficLog::appendsToWhatIsThere()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("civ.log"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("0\tsent\tFE FE 08 01 03 FD\tread-frequency request\n");
    earlier.close();

    MessageRecorder recorder;
    VirtualRadio line;
    ReceiverLink link;
    TrafficLog log(&link, path);
    LineSettings settings;
    settings.portNumber = line.comNumber();
    link.open(settings);
    link.readMode();
    const QString opening = openingLine(line);
    QTRY_COMPARE_WITH_TIMEOUT(
        linesWithoutTime(path).mid(0, 4),
        (QStringList{"sent\tFE FE 08 01 03 FD\tread-frequency request", opening,
                     "sent\tFE FE 08 01 04 FD\tread-mode request",
                     "received\tFE FE 08 01 04 FD\techo of our read-mode request"}),
        10000);
}

// The bus returns a frame we sent once; the same bytes again are someone else's.
void TestTrafficLog::oneEchoForEachFrameSent()
{
    MessageRecorder recorder;
    VirtualRadio line;
    line.radio.setSilent(true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("civ.log"));
    ReceiverLink link;
    TrafficLog log(&link, path);
    LineSettings settings;
    settings.portNumber = line.comNumber();
    link.open(settings);

    link.readFrequency();
    const QStringList request{
        openingLine(line),
        "sent\tFE FE 08 01 03 FD\tread-frequency request",
        "received\tFE FE 08 01 03 FD\techo of our read-frequency request",
    };
    QTRY_COMPARE_WITH_TIMEOUT(linesWithoutTime(path), request, 10000);
    line.radio.injectRaw(QByteArray::fromHex("FEFE080103FD"));
    QTRY_COMPARE_WITH_TIMEOUT(linesWithoutTime(path),
                              request + QStringList{"received\tFE FE 08 01 03 FD\tread-frequency request"}, 10000);
}

void TestTrafficLog::unwritablePathIsRefused()
{
    QTemporaryDir folder;
    ReceiverLink link;
    const QString path = folder.filePath(QStringLiteral("no-such-folder/civ.log"));
    try {
        TrafficLog log(&link, path);
        QFAIL("a log that cannot be written was opened");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestTrafficLog)
#include "tst_TrafficLog.moc"
