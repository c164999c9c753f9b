// SPDX-License-Identifier: GPL-3.0-or-later
// The listening log window: its rows newest last, each frequency's count and time, the export and
// the clear and its question; and the receiver window's Tools menu entry that opens it.

#include "listening/ListeningHistory.h"
#include "listening/TfrmListeningLog.h"
#include "receiver/TfrmReceiver.h"
#include "tests/fixtures/MessageRecorder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds a row from the values the tests vary: the day, the hour and the mode are fixed. The
// minute must be 0 to 59 for a valid time, and the rest is in milliseconds.
ListeningRow rest(int minute, qint64 hertz, qint64 restMs, const QString& bookmark = {})
{
    return {QDateTime(QDate(2025, 3, 1), QTime(14, minute)), hertz, rmFMN, restMs, bookmark, {}};
}

template <typename T>
T* control(const QWidget& window, const char* name)
{
    // Searches children at every depth and gives null when name or type does not match. Callers
    // use the result at once, so the names must be those the window sets.
    return window.findChild<T*>(QLatin1String(name));
}

} // namespace

// Each test keeps its log file in its own temporary folder and feeds rows to a ListeningHistory,
// then reads what the window made of them; the last test instead opens the window from the
// receiver's menu.
class TestListeningLogWindow : public QObject
{
    Q_OBJECT

private slots:
    void rowsAndTotals();
    void newRowsShowAsTheyCome();
    void exportWritesTheRows();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void toolsMenuOpensOneWindow();
};

void TestListeningLogWindow::rowsAndTotals()
{
    QTemporaryDir folder;
    ListeningHistory history(folder.filePath(QStringLiteral("listening-log.csv")));
    history.append(rest(0, 162'550'000, 65'000, QStringLiteral("Weather 1")));
    history.append(rest(2, 145'500'000, 3'000));
    // The same frequency as the first row but not next to it, so the totals must gather rows from
    // across the log.
    history.append(rest(3, 162'550'000, 3'600'000 + 2'000, QStringLiteral("Weather 1")));
    TfrmListeningLog window(&history);
    window.show();

    QCOMPARE(window.objectName(), QStringLiteral("frmListeningLog"));
    auto* rows = control<QTableView>(window, "tvListeningLog");
    QCOMPARE(rows->model()->rowCount(), 3);
    // Row 2 is the last one appended, so the table runs from oldest to newest.
    QCOMPARE(rows->model()->index(2, ListeningHistory::FrequencyColumn).data(),
             history.index(2, ListeningHistory::FrequencyColumn).data());
    auto* totals = control<QTableWidget>(window, "tvListeningTotals");
    QCOMPARE(totals->rowCount(), 2);
    // The frequency listened to longest first: two rests, an hour and a minute and seven seconds.
    QCOMPARE(totals->item(0, 0)->text(), QStringLiteral("162.5500"));
    QCOMPARE(totals->item(0, 1)->text(), QStringLiteral("2"));
    // 65,000 ms and 3,602,000 ms make 3,667 seconds: one hour, one minute and seven seconds.
    QCOMPARE(totals->item(0, 2)->text(), QStringLiteral("1:01:07"));
    QCOMPARE(totals->item(0, 3)->text(), QStringLiteral("Weather 1"));
    QCOMPARE(totals->item(1, 0)->text(), QStringLiteral("145.5000"));
    // Below an hour the hours are left out, but the minutes stay even when they are zero.
    QCOMPARE(totals->item(1, 2)->text(), QStringLiteral("0:03"));
    QCOMPARE(control<QLabel>(window, "lblListeningCount")->text(), QStringLiteral("3 rests"));
}

void TestListeningLogWindow::newRowsShowAsTheyCome()
{
    QTemporaryDir folder;
    ListeningHistory history(folder.filePath(QStringLiteral("listening-log.csv")));
    TfrmListeningLog window(&history);
    window.show();
    // The window was built on an empty history and nobody asks it to refresh, so both tables and
    // the label must follow the history by themselves. The rests of 4 and 6 seconds join in one
    // total of 0:10.
    history.append(rest(0, 118'100'000, 4'000, QStringLiteral("Tower")));
    history.append(rest(1, 118'100'000, 6'000, QStringLiteral("Tower")));
    QCOMPARE(control<QTableView>(window, "tvListeningLog")->model()->rowCount(), 2);
    auto* totals = control<QTableWidget>(window, "tvListeningTotals");
    QCOMPARE(totals->rowCount(), 1);
    QCOMPARE(totals->item(0, 1)->text(), QStringLiteral("2"));
    QCOMPARE(totals->item(0, 2)->text(), QStringLiteral("0:10"));
    QCOMPARE(control<QLabel>(window, "lblListeningCount")->text(), QStringLiteral("2 rests"));
}

void TestListeningLogWindow::exportWritesTheRows()
{
    QTemporaryDir folder;
    ListeningHistory history(folder.filePath(QStringLiteral("listening-log.csv")));
    // The comma in the bookmark is also the separator in a CSV file, which makes this row the
    // harder one to write.
    history.append(rest(0, 162'550'000, 65'000, QStringLiteral("Weather, NOAA")));
    history.append(rest(2, 145'500'000, 3'000));
    TfrmListeningLog window(&history);
    const QString exported = folder.filePath(QStringLiteral("export.csv"));
    // Called with a path directly, so no file dialog opens to hold up the test.
    window.exportTo(exported);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), history.csvText());
    // Asks for one line end per row and one more, so that two equally empty texts cannot pass as a
    // match.
    QVERIFY(history.csvText().count(u'\n') >= 3);
}

void TestListeningLogWindow::clearAsksFirst_data()
{
    // The answer is a button's number. NoButton stands for pressing Enter instead of clicking a
    // button.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("no") << int(QMessageBox::No) << false;
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    // Enter takes the default: the rows stay.
    QTest::newRow("enter") << int(QMessageBox::NoButton) << false;
}

// Clear removes every row from the window and its file, beyond undoing: the listener is asked
// first, No the default.
void TestListeningLogWindow::clearAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("listening-log.csv"));
    ListeningHistory history(path);
    history.append(rest(0, 162'550'000, 65'000));
    history.append(rest(2, 145'500'000, 3'000));
    TfrmListeningLog window(&history);
    window.show();

    QString asked;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QTimer answering;
    answering.setInterval(20);
    // The question is modal, and the click on Clear does not return until it is answered. The
    // timer therefore runs inside the box's own event loop, looking every 20 ms until the box is
    // there.
    connect(&answering, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before answering, so that a later tick cannot answer twice.
        answering.stop();
        asked = box->text();
        defaultButton = box->standardButton(box->defaultButton());
        if (answer == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(QMessageBox::StandardButton(answer))->click();
    });
    answering.start();
    // By the time this returns the box has been answered. Had no box come up, the recorded text
    // would still be empty and the next check would fail.
    control<QAbstractButton>(window, "btnClearListening")->click();

    QVERIFY2(asked.startsWith("Clear the listening log? Its 2 rests are removed"), qPrintable(asked));
    QCOMPARE(defaultButton, QMessageBox::No);
    // The two rows have different frequencies, so the log and the totals have the same number of
    // rows: two if kept, none if cleared.
    const int rows = cleared ? 0 : 2;
    QCOMPARE(control<QTableView>(window, "tvListeningLog")->model()->rowCount(), rows);
    QCOMPARE(control<QTableWidget>(window, "tvListeningTotals")->rowCount(), rows);
    QCOMPARE(control<QLabel>(window, "lblListeningCount")->text(), QStringLiteral("%1 rests").arg(rows));
    // A second history opened on the same path shows what the file itself holds, not just what the
    // window displays.
    QCOMPARE(ListeningHistory(path).rowCount(), rows);
}

void TestListeningLogWindow::toolsMenuOpensOneWindow()
{
    MessageRecorder messages;
    TfrmReceiver receiver;
    receiver.show();
    auto* item = receiver.findChild<QAction*>(QStringLiteral("mnuListeningLog"));
    QVERIFY(item);
    QVERIFY(receiver.findChild<QMenu*>(QStringLiteral("mnuTools"))->actions().contains(item));
    item->trigger();
    // The log window is found below the receiver, so the receiver is its ancestor and owns it.
    auto* log = receiver.findChild<TfrmListeningLog*>(QStringLiteral("frmListeningLog"));
    QVERIFY(log);
    QTRY_VERIFY(log->isVisible());
    // Choosing the entry again must bring back the window already there, not make a second.
    item->trigger();
    QCOMPARE(receiver.findChildren<TfrmListeningLog*>().size(), 1);
    // Closing the receiver must take the log window off the screen too. The receiver object itself
    // lives until the end of the test.
    receiver.close();
    QTRY_VERIFY(!log->isVisible());
    QVERIFY(messages.errors.isEmpty());
}

QTEST_MAIN(TestListeningLogWindow)
#include "tst_ListeningLogWindow.moc"
