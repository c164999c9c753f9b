// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver window's listening log against the virtual receiver on a pseudo-terminal: no rest
// while the radio is off, whatever the GHz box does; and a log that cannot be saved for want of
// room, told in the window.

#include "tests/e2e/ConnectedWindow.h"

#include "listening/ListeningHistory.h"
#include "listening/RestRecorder.h"
#include "platform/widgets/ArrowPair.h"
#include "platform/widgets/ElidedLabel.h"
#include "tests/fixtures/SmallDisk.h"

#include <QTest>

namespace {

QAbstractButton* arrow(ReceiverProbe& probe, const char* pair, const char* which)
{
    return probe.control<ArrowPair>(pair)->findChild<QAbstractButton*>(QLatin1String(which));
}

} // namespace

class TestListeningLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noRestWhileOffWhenTheGhzBoxFlips();
    void fullDiskToldInTheWindow();
};

void TestListeningLog::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

// A rest on 145 MHz, the switch off, the GHz box flipped while off, a wait past a rest, the end of
// the run: the rest on 145 MHz is the last row, none comes at 1145 MHz.
void TestListeningLog::noRestWhileOffWhenTheGhzBoxFlips()
{
    RadioAndWindow rig;
    rig.line.radio.tune(145'000'000);
    rig.window->show();
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    auto* history = rig.window->findChild<ListeningHistory*>();
    const int before = history->rowCount();
    QTest::qWait(2'500);
    rig.probe->control<QAbstractButton>("swOpen")->click();
    QTRY_VERIFY(!rig.probe->FOpen());
    QTRY_COMPARE(history->rowCount(), before + 1);
    QCOMPARE(history->row(before).hertz, 145'000'000);

    // The box is greyed while off; its routine is what a setting or another front-end would move.
    QVERIFY(!arrow(*rig.probe, "fregGhzud", "up")->isEnabled());
    rig.probe->setSwGHz(true);
    QVERIFY(rig.probe->swGHz());
    QTest::qWait(2'500);
    rig.window->close();
    // What the end of the run does to the rest in hand.
    rig.window->Rests()->finish();
    QCOMPARE(history->rowCount(), before + 1);
    const ListeningHistory saved(history->path());
    QCOMPARE(saved.rowCount(), before + 1);
    QCOMPARE(saved.row(before).hertz, 145'000'000);
    QVERIFY(rig.recorder.errors.isEmpty());
}

// The settings folder on a full disk: the first row that cannot be saved is told in a message
// with the system's reason, and the status bar says so until a row is saved again; the next
// failures add no message.
void TestListeningLog::fullDiskToldInTheWindow()
{
    SmallDisk disk;
    if (!disk.isValid())
        QSKIP(qPrintable(disk.error()));
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    {
        MessageRecorder messages;
        TfrmReceiver window;
        ReceiverProbe probe(window);
        window.show();
        RestRecorder* rests = window.Rests();
        rests->setMinimumRestMs(0);
        // Rows longer than a page: none fits in what is left of the file's last page.
        rests->setBookmarkNames([](qint64) { return QString(int(SmallDisk::pageSize()), u'x'); });
        rests->takeFrequency(145'000'000);
        rests->takeFrequency(145'500'000);
        auto* history = window.findChild<ListeningHistory*>();
        QCOMPARE(history->rowCount(), 1);
        QTest::qWait(100);
        messages.clear();

        disk.fill();
        rests->takeFrequency(146'000'000);
        rests->takeFrequency(146'500'000);
        QCOMPARE(messages.messages.size(), 1);
        const QString said = messages.messages.first();
        QVERIFY2(said.contains(history->path()) && said.contains("No space left on device"), qPrintable(said));
        auto* status = probe.control<ElidedLabel>("sbReceiverPanel3");
        QVERIFY2(status->text().contains("No space left on device"), qPrintable(status->text()));
        QCOMPARE(history->rowCount(), 3);

        disk.empty();
        rests->takeFrequency(147'000'000);
        QVERIFY2(!status->text().contains("No space left on device"), qPrintable(status->text()));
        QCOMPARE(ListeningHistory(history->path()).rowCount(), 4);
        QCOMPARE(messages.messages.size(), 1);
        window.close();
    }
    qputenv("XDG_CONFIG_HOME", home);
}

QTEST_MAIN(TestListeningLog)
#include "tst_ListeningLog.moc"
