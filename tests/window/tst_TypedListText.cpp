// SPDX-License-Identifier: GPL-3.0-or-later
// Text typed into the port, rate and address lists: never a new item, and never a value the
// lists do not offer on the line.

#include "tests/e2e/ConnectedWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {

// Types into the window's editable lists with real key events, confirms with Enter or Tab, and
// checks the items, the selected index, the text shown and the status panel. Entries the list
// offers select their item; others are undone and answered with the choices on offer. One test
// goes on to a virtual radio and checks the frames sent, another starts with no item selected. The
// window has to be active before keys are sent, as leaving a field by Tab depends on focus.
QStringList items(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

// Selecting the old text first makes the first key replace it: "1200" typed over "9600" gives
// "1200", not a mix of both. Nothing is confirmed here; the caller sends Enter or Tab. The list
// must be editable, as lineEdit() is null otherwise.
void typeInto(QComboBox* list, const QString& text)
{
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), text);
}

} // namespace

class TestTypedListText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void typedText_data();
    void typedText();
    void typedAddressNeverReachesTheLine();
    void portTypedWithNothingSelected_data();
    void portTypedWithNothingSelected();
};

// With no hive files each row starts from the first-run choices: rate item 1, address item 2 and
// port item 0 of COM1 to COM6. The indexes expected after a refusal are these.
void TestTypedListText::init()
{
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
}

void TestTypedListText::typedText_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leaveByTab"); // else Enter
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("status"); // panel 3 afterwards; empty: untouched

    const QString rates = QStringLiteral("Rate: 19200, 9600, 1200 or 300");
    const QString addresses = QStringLiteral("Addr: 2, 4, 8 or 16");
    const QString ports = QStringLiteral("Port: COM1, COM2, COM3, COM4, COM5 or COM6");
    QTest::newRow("listed rate selects its item") << QByteArray("comboRate") << "1200" << false << 2 << "1200"
                                                  << "";
    QTest::newRow("unlisted rate put back on Enter")
        << QByteArray("comboRate") << "4800" << false << 1 << "9600" << rates;
    // The same entry as the row before, but left by Tab: moving on has to undo it just as Enter
    // does.
    QTest::newRow("unlisted rate put back on leaving")
        << QByteArray("comboRate") << "4800" << true << 1 << "9600" << rates;
    QTest::newRow("address 32 put back") << QByteArray("comboRadioAddr") << "32" << false << 2 << "8" << addresses;
    QTest::newRow("listed address selects on leaving") << QByteArray("comboRadioAddr") << "16" << true << 3 << "16"
                                                       << "";
    // Blanks around the number are ignored, and the field then shows the item's own text.
    QTest::newRow("address with blanks") << QByteArray("comboRadioAddr") << " 4 " << false << 1 << "4"
                                         << "";
    QTest::newRow("listed port selects its item") << QByteArray("comboPort") << "COM5" << false << 4 << "COM5"
                                                  << "";
    QTest::newRow("unlisted port put back on Enter")
        << QByteArray("comboPort") << "COM9" << false << 0 << "COM1" << ports;
    QTest::newRow("unlisted port put back on leaving")
        << QByteArray("comboPort") << "/dev/ttyUSB0" << true << 0 << "COM1" << ports;
    // Letter case is ignored for ports, and the listed spelling replaces the typed one.
    QTest::newRow("port in other letter case") << QByteArray("comboPort") << "com3" << true << 2 << "COM3"
                                               << "";
}

void TestTypedListText::typedText()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, typed);
    QFETCH(bool, leaveByTab);
    QFETCH(int, index);
    QFETCH(QString, shown);
    QFETCH(QString, status);

    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* combo = probe.control<QComboBox>(list.constData());
    // An editable QComboBox by default adds text confirmed with Enter as a new item, so the list
    // is kept for comparison.
    const QStringList before = items(combo);
    const QString startStatus = probe.panel(3);

    typeInto(combo, typed);
    QTest::keyClick(combo->lineEdit(), leaveByTab ? Qt::Key_Tab : Qt::Key_Return);
    // Lets queued events run, so that anything put off until after the key has happened before the
    // checks.
    QApplication::processEvents();

    QCOMPARE(items(combo), before);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->lineEdit()->text(), shown);
    QCOMPARE(probe.panel(3), status.isEmpty() ? startStatus : status);
    QVERIFY(recorder.errors.isEmpty());

    // What is saved is an index into the list as it is.
    QVERIFY(window.close());
    // A second window reads the hive the first one saved; the same index must select the same item
    // in an unchanged list.
    TfrmReceiver next;
    ReceiverProbe nextProbe(next);
    QCOMPARE(nextProbe.control<QComboBox>(list.constData())->currentIndex(), index);
    QCOMPARE(items(nextProbe.control<QComboBox>(list.constData())), before);
}

void TestTypedListText::typedAddressNeverReachesTheLine()
{
    RadioAndWindow rig;
    if (!rig.line.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + rig.line.error()));
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    auto* address = rig.probe->control<QComboBox>("comboRadioAddr");
    typeInto(address, QStringLiteral("32"));
    // Enter puts the field back to 8, so the port is opened with the listed address.
    QTest::keyClick(address->lineEdit(), Qt::Key_Return);

    // The switch is used only after the entry was confirmed, so the frames show which address the
    // typing left behind.
    rig.flickSwitch();
    QVERIFY(rig.probe->FOpen());
    // The search's three requests, then the mode asked once: all to address 8.
    QTRY_COMPARE(hexAll(rig.line.framesSent()),
                 QList<QByteArray>(3, hex(QByteArray::fromHex("FEFE080103FD"))) + QList<QByteArray>{hex(QByteArray::fromHex("FEFE080104FD"))});
}

void TestTypedListText::portTypedWithNothingSelected_data()
{
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("status");
    const QString offered = QStringLiteral("Port: COM1, COM2, COM3, COM4, COM5 or COM6");
    QTest::newRow("listed port chosen by typing") << false << "COM4" << 3 << "";
    // Nothing was selected before, so there is no item to go back to, and the field is emptied
    // instead.
    QTest::newRow("unlisted text emptied again") << false << "ttyS9" << -1 << offered;
    QTest::newRow("no port listed") << true << "COM1" << -1 << "Port: no serial port is listed";
}

// Typing goes unchecked until it is confirmed: no message for each key, whatever the list holds.
void TestTypedListText::portTypedWithNothingSelected()
{
    QFETCH(bool, emptyList);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, status);

    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* ports = probe.control<QComboBox>("comboPort");
    // Cleared after construction, so the window itself started with its six ports.
    if (emptyList)
        ports->clear();
    // Needed in both cases: a filled list would otherwise still have its first port selected.
    ports->setCurrentIndex(-1);
    const QString startStatus = probe.panel(3);

    typeInto(ports, typed);
    QApplication::processEvents();
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(recorder.messages.isEmpty());
    // The panel too must be unchanged while typing, which is why its text was taken before the
    // first key.
    QCOMPARE(probe.panel(3), startStatus);

    QTest::keyClick(ports->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(ports->currentIndex(), index);
    // Comparing with the typed text works for the accepted row because COM4 is typed exactly as it
    // is listed.
    QCOMPARE(ports->lineEdit()->text(), index < 0 ? QString() : typed);
    QCOMPARE(probe.panel(3), status.isEmpty() ? startStatus : status);
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(recorder.messages.isEmpty());
}

QTEST_MAIN(TestTypedListText)
#include "tst_TypedListText.moc"
