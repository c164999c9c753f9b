// SPDX-License-Identifier: GPL-3.0-or-later
// The port list and the settings, on real hive files in the test's own configuration folder.

#include "platform/application/Errors.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SerialPortMap.h"
#include "platform/serial/ComPort.h"
#include "platform/widgets/RadioGroup.h"
#include "settings/ReceiverSettings.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/ReceiverProbe.h"
#include "tests/fixtures/VirtualRadio.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// Runs the real window, and the loading that needs no window, against hive files written as text,
// and compares what each of them reads, shows and stores. A typical test writes a hive, constructs
// TfrmReceiver, looks into it through ReceiverProbe and, where saving matters, closes the window
// and opens the key again. The order counts: a hive has to be in place before the window is
// constructed, and values reach the disk only at close. The folder of hive files is the one state
// the tests share, so init() empties it.
const QString SettingsKey = QStringLiteral("\\SOFTWARE\\ORVA Net\\Receiver\\R7000");

// The root's name becomes the file name, so "HKEY_CURRENT_USER" gives HKEY_CURRENT_USER.reg in the
// vexar folder. Tests also use this path to read the raw text, to block a save and to look for it
// in a message.
QString hivePath(const char* root)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/") + QLatin1String(root)
        + QStringLiteral(".reg");
}

// Replaces the whole hive of one root; body holds only the sections, as the header is added here.
// It has to return void, because a failing QVERIFY leaves the function with a plain return.
void writeHive(const char* root, const QByteArray& body)
{
    // init() has removed the folder, and QFile::open does not create missing folders.
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar"));
    QFile file(hivePath(root));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when the local QFile goes out of scope, so the bytes are written out
    // before the caller constructs a window.
    file.write("REGEDIT4\r\n\r\n" + body);
}

// Puts the values under the same key that SettingsKey names. Each value must be a full line with
// its own line end, as storedSettings() makes them.
void writeSettings(const QByteArray& values)
{
    writeHive("HKEY_CURRENT_USER", "[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\r\n" + values);
}

// Builds all nine values as the text of a hive. The cast to quint32 keeps the bits of a negative
// number, so -1 is written as ffffffff and -5'000'000 as ffb3b4c0.
QByteArray storedSettings(int port, int rate, int parity, int dataBits, int stopBits, int address, qint32 frequency,
                          int large, int ghz)
{
    // Each arg() call fills the lowest marker still left, so the calls must stay in the order of
    // the markers. The fixed width of eight digits also matters to tests that replace an exact
    // line of this text.
    return QStringLiteral("\"Port\"=dword:%1\r\n\"Rate\"=dword:%2\r\n\"Parity\"=dword:%3\r\n"
                          "\"DataBits\"=dword:%4\r\n\"StopBits\"=dword:%5\r\n\"RadioAddr\"=dword:%6\r\n"
                          "\"LastRecFreq\"=dword:%7\r\n\"Bigerizer\"=dword:%8\r\n\"swGHZ\"=dword:%9\r\n")
        .arg(quint32(port), 8, 16, QLatin1Char('0'))
        .arg(quint32(rate), 8, 16, QLatin1Char('0'))
        .arg(quint32(parity), 8, 16, QLatin1Char('0'))
        .arg(quint32(dataBits), 8, 16, QLatin1Char('0'))
        .arg(quint32(stopBits), 8, 16, QLatin1Char('0'))
        .arg(quint32(address), 8, 16, QLatin1Char('0'))
        .arg(quint32(frequency), 8, 16, QLatin1Char('0'))
        .arg(quint32(large), 8, 16, QLatin1Char('0'))
        .arg(quint32(ghz), 8, 16, QLatin1Char('0'))
        .toLatin1();
}

// Keeps the order of the list, which the comparisons rely on because settings store an index. A
// list without items gives an empty QStringList.
QStringList items(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

} // namespace

// Qt Test runs the private slots; a slot ending in _data fills the table for its namesake, which
// then runs once for each row.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstRun();
    void roundTrip();
    void storedIndexesBeyondTheirLists();
    void wrongTypeGivesDefaults_data();
    void wrongTypeGivesDefaults();
    void stopBitsInAnyCase();
    void negativeFrequency();
    void portList_data();
    void portList();
    void portTooltips();
    void noPortFound();
    void portChange_data();
    void portChange();
    void saveErrorIsShownAndWindowCloses();
    void headlessReadsWhatTheWindowStored_data();
    void headlessReadsWhatTheWindowStored();
    void headlessRefusesAnItemPastItsList_data();
    void headlessRefusesAnItemPastItsList();
    void formListsAreTheStoredLists();
};

// Qt Test calls this before each test function and before each row of a table, so no row sees a
// hive left by the one before.
void TestSettings::init()
{
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar")).removeRecursively();
}

void TestSettings::firstRun()
{
    // Only the machine's hive exists here, not the user's. COM3 is listed first, so seeing it
    // selected shows that the names come from this map and that the first item is the default.
    writeHive("HKEY_LOCAL_MACHINE",
              "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n\"/dev/ttyUSB0\"=\"COM3\"\r\n\"/dev/"
              "ttyUSB1\"=\"COM5\"\r\n");
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(probe.control<QComboBox>("comboPort")->currentText(), QStringLiteral("COM3"));
    QCOMPARE(probe.control<QComboBox>("comboRate")->currentText(), QStringLiteral("9600"));
    QCOMPARE(probe.control<RadioGroup>("rgParity")->itemIndex(), 0);
    // The first-run choice is the second item here, whereas parity and stop bits start on their
    // first.
    QCOMPARE(probe.control<RadioGroup>("rgDataBits")->itemIndex(), 1);
    QCOMPARE(probe.control<RadioGroup>("rgStopBits")->itemIndex(), 0);
    QCOMPARE(probe.control<QComboBox>("comboRadioAddr")->currentText(), QStringLiteral("8"));
    QCOMPARE(probe.FFreq(), 1'420'000'000);
    QCOMPARE(probe.swGHz(), false);
    QCOMPARE(probe.Bigerizer(), true);
    QVERIFY(!probe.control<QWidget>("pnlTop")->isHidden());
    QCOMPARE(probe.display(), QStringLiteral("Off"));

    // The key now exists, empty: values are first written at close.
    Registry settings(RootKey::CurrentUser);
    QVERIFY(settings.openKeyReadOnly(SettingsKey));
    QCOMPARE(settings.valueNames(), QStringList());
}

// Sets every choice to something other than its first-run value, so that a value the second window
// failed to load would show up as a default.
void TestSettings::roundTrip()
{
    {
        // The inner scope closes and destroys this window before the next is constructed, so the
        // second one can take its values only from the hive.
        TfrmReceiver window;
        ReceiverProbe probe(window);
        probe.control<QComboBox>("comboRate")->setCurrentIndex(2);
        probe.control<RadioGroup>("rgParity")->setItemIndex(2);
        probe.control<RadioGroup>("rgDataBits")->setItemIndex(0);
        probe.control<RadioGroup>("rgStopBits")->setItemIndex(1);
        probe.control<QComboBox>("comboRadioAddr")->setCurrentIndex(3);
        probe.control<QComboBox>("comboPort")->setCurrentIndex(4);
        // The largest qint32, 7fffffff as a dword: one more would come back negative.
        probe.setFFreq(2'147'483'647);
        probe.setSwGHz(true);
        // Leaves Bigerizer false, which the second window must restore together with the hidden
        // top panel.
        probe.control<QPushButton>("btnSmall")->click();
        QVERIFY(window.close());
    }

    Registry stored(RootKey::CurrentUser);
    QVERIFY(stored.openKeyReadOnly(SettingsKey));
    // The order is compared as well as the names. The window stores swGHZ before Bigerizer, the
    // reverse of storedSettings(), so loading cannot depend on the order.
    QCOMPARE(stored.valueNames(),
             (QStringList{"Port", "Rate", "Parity", "DataBits", "StopBits", "RadioAddr", "LastRecFreq", "swGHZ",
                          "Bigerizer"}));
    // Checked in the hive itself, since the next window does not show the stored parity.
    QCOMPARE(stored.readInteger(QStringLiteral("Parity")), 2);

    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(probe.control<QComboBox>("comboPort")->currentIndex(), 4);
    QCOMPARE(probe.control<QComboBox>("comboRate")->currentIndex(), 2);
    // The port always starts without parity.
    QCOMPARE(probe.control<RadioGroup>("rgParity")->itemIndex(), 0);
    QCOMPARE(probe.control<RadioGroup>("rgDataBits")->itemIndex(), 0);
    QCOMPARE(probe.control<RadioGroup>("rgStopBits")->itemIndex(), 1);
    QCOMPARE(probe.control<QComboBox>("comboRadioAddr")->currentIndex(), 3);
    QCOMPARE(probe.FFreq(), 2'147'483'647);
    QCOMPARE(probe.swGHz(), true);
    QCOMPARE(probe.Bigerizer(), false);
    QVERIFY(probe.control<QWidget>("pnlTop")->isHidden());
    QCOMPARE(probe.display(), QStringLiteral("Off"));
}

// Out-of-range indexes do not throw away the whole set: each control deals with its own, and the
// frequency beside them is still loaded.
void TestSettings::storedIndexesBeyondTheirLists()
{
    writeSettings(storedSettings(99, 4, 1, 5, 7, 9, 145'000'000, 1, 0));
    TfrmReceiver window;
    ReceiverProbe probe(window);
    // A list index past the end selects nothing. The rate list has four items, 0 to 3, so the
    // stored 4 is just one too far.
    QCOMPARE(probe.control<QComboBox>("comboPort")->currentIndex(), -1);
    QCOMPARE(probe.control<QComboBox>("comboRate")->currentIndex(), -1);
    QCOMPARE(probe.control<QComboBox>("comboRadioAddr")->currentIndex(), -1);
    QCOMPARE(probe.control<RadioGroup>("rgDataBits")->itemIndex(), 1);
    // The stored 7 ends up on item 1, not on the first-run item 0, which tells this case apart
    // from a fall back to the defaults.
    QCOMPARE(probe.control<RadioGroup>("rgStopBits")->itemIndex(), 1);
    QCOMPARE(probe.FFreq(), 145'000'000);

    // Nothing selected is saved as -1.
    QVERIFY(window.close());
    Registry stored(RootKey::CurrentUser);
    QVERIFY(stored.openKeyReadOnly(SettingsKey));
    QCOMPARE(stored.readInteger(QStringLiteral("Rate")), -1);
}

// Apart from parity, each value in these rows differs from its first-run choice, so a set that was
// loaded only in part would be noticed.
void TestSettings::wrongTypeGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::newRow("text where a number belongs")
        << storedSettings(3, 0, 0, 0, 1, 3, 50'000'000, 0, 1).replace("\"Rate\"=dword:00000000", "\"Rate\"=\"0\"");
    // Takes out one complete line, its line end included, so the rest of the hive stays well
    // formed.
    QTest::newRow("last value missing")
        << storedSettings(3, 0, 0, 0, 1, 3, 50'000'000, 0, 1).replace("\"swGHZ\"=dword:00000001\r\n", "");
}

// One unusable value makes the window drop all nine: the port stored as 3 comes up as 0 although
// nothing is wrong with it.
void TestSettings::wrongTypeGivesDefaults()
{
    QFETCH(QByteArray, values);
    writeSettings(values);
    // Made before the window, so that a message shown during construction is recorded too.
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(probe.control<QComboBox>("comboPort")->currentIndex(), 0);
    QCOMPARE(probe.control<QComboBox>("comboRate")->currentIndex(), 1);
    QCOMPARE(probe.control<RadioGroup>("rgStopBits")->itemIndex(), 0);
    QCOMPARE(probe.control<QComboBox>("comboRadioAddr")->currentIndex(), 2);
    QCOMPARE(probe.FFreq(), 1'420'000'000);
    QCOMPARE(probe.swGHz(), false);
    QCOMPARE(probe.Bigerizer(), true);
    QVERIFY(recorder.messages.isEmpty());
    QVERIFY(recorder.errors.isEmpty());

    // The key was deleted and made again, empty.
    Registry settings(RootKey::CurrentUser);
    QVERIFY(settings.openKeyReadOnly(SettingsKey));
    QCOMPARE(settings.valueNames(), QStringList());
}

// Value names are matched without regard to letter case, and saving brings back the window's own
// spelling.
void TestSettings::stopBitsInAnyCase()
{
    writeSettings(storedSettings(0, 1, 0, 1, 1, 2, 145'000'000, 1, 0).replace("StopBits", "STOPBITS"));
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(probe.control<RadioGroup>("rgStopBits")->itemIndex(), 1);
    QVERIFY(window.close());
    // Reads the raw text, because a lookup that ignores case could not tell the two spellings
    // apart.
    QFile hive(hivePath("HKEY_CURRENT_USER"));
    QVERIFY(hive.open(QIODevice::ReadOnly));
    const QByteArray text = hive.readAll();
    QVERIFY(text.contains("\"StopBits\"=dword:00000001"));
    // The old spelling has to be gone, or the hive would hold the same value under two names.
    QVERIFY(!text.contains("STOPBITS"));
}

// A dword has no sign of its own: the stored ffb3b4c0 has to be read as a signed number and kept
// as it is, not limited to zero.
void TestSettings::negativeFrequency()
{
    writeSettings(storedSettings(0, 1, 0, 1, 0, 2, -5'000'000, 1, 0));
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(probe.FFreq(), -5'000'000);
    QCOMPARE(probe.display(), QStringLiteral("Off"));
}

void TestSettings::portList_data()
{
    QTest::addColumn<QByteArray>("machine");
    QTest::addColumn<QStringList>("ports");
    // The six names the list holds when the SERIALCOMM key does not exist, with or without a hive
    // file.
    const QStringList designed{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};
    QTest::newRow("no hive") << QByteArray() << designed;
    QTest::newRow("SERIALCOMM missing") << QByteArray("[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP]\r\n") << designed;
    // A key that exists but is empty counts as an answer: the list is empty and does not fall back
    // to the six names.
    QTest::newRow("SERIALCOMM empty") << QByteArray("[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n")
                                      << QStringList();
    QTest::newRow("in stored order, unsorted")
        << QByteArray("[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n\"/dev/ttyUSB3\"=\"COM12\"\r\n"
                      "\"/dev/ttyUSB0\"=\"COM3\"\r\n")
        << QStringList{"COM12", "COM3"};
    // Only the entry with the wrong type is dropped; unlike the settings, the rest of the key
    // still counts.
    QTest::newRow("an entry that is not text is left out")
        << QByteArray("[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n\"/dev/ttyUSB3\"=dword:00000003\r\n"
                      "\"/dev/ttyUSB0\"=\"COM3\"\r\n")
        << QStringList{"COM3"};
}

void TestSettings::portList()
{
    QFETCH(QByteArray, machine);
    QFETCH(QStringList, ports);
    // writeHive() would create the file even for an empty body, and the first row needs there to
    // be none.
    if (!machine.isEmpty())
        writeHive("HKEY_LOCAL_MACHINE", machine);
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(items(probe.control<QComboBox>("comboPort")), ports);
}

void TestSettings::portTooltips()
{
    // Has to exist before the window, which must find this port in its list.
    VirtualRadio line;
    // A system that offers no pseudo-terminal skips the test instead of failing it.
    if (!line.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + line.error()));
    const QString pty = SerialPortMap::devicePath(line.comNumber());
    QVERIFY(pty.startsWith(QLatin1String("/dev/pts/")));

    TfrmReceiver window;
    ReceiverProbe probe(window);
    auto* ports = probe.control<QComboBox>("comboPort");
    const int item = ports->findText(line.portName());
    // findText() gives -1 for a missing name, so this is checked before the index is used.
    QVERIFY(item >= 0);
    // The item keeps its COM name; a pseudo-terminal has no adapter to describe.
    QCOMPARE(ports->itemText(item), line.portName());
    QCOMPARE(ports->itemData(item, Qt::ToolTipRole).toString(), pty);
}

void TestSettings::noPortFound()
{
    // The key is written empty on purpose; without it the window would list COM1 to COM6.
    writeHive("HKEY_LOCAL_MACHINE", "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n");
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    QCOMPARE(probe.control<QComboBox>("comboPort")->count(), 0);
    // The click turns the switch on; the refusal then has to turn it off again, which is checked
    // below along with the port staying closed.
    probe.control<QAbstractButton>("swOpen")->click();

    QCOMPARE(recorder.messages, QStringList{QStringLiteral("No serial port found")});
    // How to get one listed: the interface plugged in, or an entry made by hand.
    QVERIFY2(recorder.details.first().contains(QLatin1String("Plug in")), qPrintable(recorder.details.first()));
    QVERIFY2(recorder.details.first().contains(hivePath("HKEY_LOCAL_MACHINE")), qPrintable(recorder.details.first()));
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(!probe.control<QAbstractButton>("swOpen")->isChecked());
    QVERIFY(!probe.pdComPort()->isOpen());
}

void TestSettings::portChange_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("number"); // 0: a conversion error, the number held stays
    // Two digits, so more than the one character after COM has to be read.
    QTest::newRow("COM12") << "COM12" << 12;
    QTest::newRow("COM3") << "COM3" << 3;
    QTest::newRow("too short") << "COM" << 0;
    QTest::newRow("not a number") << "COMX" << 0;
}

void TestSettings::portChange()
{
    QFETCH(QString, item);
    QFETCH(int, number);
    MessageRecorder recorder;
    TfrmReceiver window;
    ReceiverProbe probe(window);
    auto* ports = probe.control<QComboBox>("comboPort");
    // Added at the end, as most of these names are not among COM1 to COM6. COM3 is then listed
    // twice, and the index picks the new one.
    ports->addItem(item);
    // Taken before the choice is made, as the failing rows must leave exactly this number in
    // place.
    const int held = probe.pdComPort()->comNumber();
    // The operator's choice from the list.
    ports->setCurrentIndex(ports->count() - 1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the test emits it.
    emit ports->activated(ports->count() - 1);
    if (number) {
        QCOMPARE(probe.pdComPort()->comNumber(), number);
        QVERIFY(recorder.errors.isEmpty());
    } else {
        QCOMPARE(probe.pdComPort()->comNumber(), held);
        QCOMPARE(recorder.errors.size(), 1);
    }
}

void TestSettings::saveErrorIsShownAndWindowCloses()
{
    writeSettings(storedSettings(0, 2, 0, 1, 0, 2, 145'000'000, 1, 0));
    MessageRecorder recorder;
    TfrmReceiver window;
    // Shown first, because a window that never appeared would pass the isVisible() check below
    // without having closed.
    window.show();
    // A folder where the hive file should be: the save cannot replace it.
    QFile::remove(hivePath("HKEY_CURRENT_USER"));
    QVERIFY(QDir().mkpath(hivePath("HKEY_CURRENT_USER")));
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    // A single error for the whole save, not one for each of the nine values.
    QCOMPARE(recorder.errors.size(), 1);
}

// The first two columns are item indexes and the last two the values they must turn into: rate
// item 3 is 300 baud, address item 3 is address 16.
void TestSettings::headlessReadsWhatTheWindowStored_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("ghz");
    QTest::addColumn<qint32>("baud");
    QTest::addColumn<int>("radioAddress");
    QTest::newRow("first items") << 0 << 0 << false << 19200 << 2;
    QTest::newRow("the first-run choices") << 1 << 2 << false << 9600 << 8;
    QTest::newRow("last items, GHz band") << 3 << 3 << true << 300 << 16;
}

void TestSettings::headlessReadsWhatTheWindowStored()
{
    QFETCH(int, rate);
    QFETCH(int, address);
    QFETCH(bool, ghz);
    QFETCH(qint32, baud);
    QFETCH(int, radioAddress);
    VirtualRadio line; // listed in the port map, so the window offers it
    QVERIFY(line.isValid());
    {
        TfrmReceiver window;
        ReceiverProbe probe(window);
        auto* ports = probe.control<QComboBox>("comboPort");
        ports->setCurrentIndex(ports->findText(line.portName()));
        probe.control<QComboBox>("comboRate")->setCurrentIndex(rate);
        probe.control<QComboBox>("comboRadioAddr")->setCurrentIndex(address);
        probe.setSwGHz(ghz);
        QVERIFY(window.close());
    }

    QStringList listed;
    // Without a port map this gives an empty list, and lineSettings() would then refuse the stored
    // item. The order must be that of the window's list, since the port is stored as an index.
    for (const SerialPortMap::ListedPort& port : SerialPortMap::listedPorts().value_or(QList<SerialPortMap::ListedPort>{}))
        listed.append(port.portName);
    const ReceiverSettings::Stored stored = ReceiverSettings::load();
    const LineSettings read = ReceiverSettings::lineSettings(stored, listed);
    // The index has been turned back into the COM number; the two are seldom equal.
    QCOMPARE(read.portNumber, line.comNumber());
    QCOMPARE(read.baud, baud);
    QCOMPARE(int(read.radioAddress), radioAddress);
    QCOMPARE(stored.ghzBand, ghz);
}

// Each row has just one bad value, so the text in the last column shows which one was refused.
void TestSettings::headlessRefusesAnItemPastItsList_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("named");
    QTest::newRow("rate one past") << 0 << 4 << 2 << "rate";
    QTest::newRow("address one past") << 0 << 1 << 4 << "radio address";
    QTest::newRow("rate negative") << 0 << -1 << 2 << "rate";
    // An adapter unplugged since the window stored its item: as the window, which then selects no
    // port, headless mode takes no other radio's port in its place.
    QTest::newRow("port one past the ports listed") << 2 << 1 << 2 << "port (item 2) is missing";
    // The message gives the stored index unchanged, counted from 0; no wrapping or limiting turns
    // -1 into a listed port.
    QTest::newRow("port negative") << -1 << 1 << 2 << "port (item -1) is missing";
}

void TestSettings::headlessRefusesAnItemPastItsList()
{
    QFETCH(int, port);
    QFETCH(int, rate);
    QFETCH(int, address);
    QFETCH(QString, named);
    writeSettings(storedSettings(port, rate, 0, 1, 0, address, 145'000'000, 1, 0));
    const ReceiverSettings::Stored stored = ReceiverSettings::load();
    const QStringList listed{QStringLiteral("COM1"), QStringLiteral("COM2")};
    try {
        // Expected to throw. Should it return, QFAIL on the next line records the failure and
        // leaves the test.
        ReceiverSettings::lineSettings(stored, listed);
        QFAIL("an item past its list was read");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(named), qPrintable(error.message()));
    }
    // Given on the command line instead, the stored value is not needed.
    const LineSettings given = ReceiverSettings::lineSettings(stored, listed, {7, 4800, quint8(8)});
    QCOMPARE(given.portNumber, 7);
    QCOMPARE(given.baud, 4800);
    QCOMPARE(given.radioAddress, quint8(8));
}

// Settings hold indexes, so the form and ReceiverSettings need the same items in the same order;
// otherwise headless mode would use another rate or address than the window showed.
void TestSettings::formListsAreTheStoredLists()
{
    TfrmReceiver window;
    ReceiverProbe probe(window);
    // The auto parameter lets one lambda turn lists of different number types into texts. Parities
    // are texts already and are compared directly.
    const auto numbers = [](const auto& values) {
        QStringList texts;
        for (auto value : values)
            texts.append(QString::number(value));
        return texts;
    };
    QCOMPARE(items(probe.control<QComboBox>("comboRate")), numbers(ReceiverSettings::rates()));
    QCOMPARE(items(probe.control<QComboBox>("comboRadioAddr")), numbers(ReceiverSettings::radioAddresses()));
    QCOMPARE(probe.control<RadioGroup>("rgDataBits")->items(), numbers(ReceiverSettings::dataBits()));
    QCOMPARE(probe.control<RadioGroup>("rgStopBits")->items(), numbers(ReceiverSettings::stopBits()));
    QCOMPARE(probe.control<RadioGroup>("rgParity")->items(), ReceiverSettings::parities());
}

// Runs the slots with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSettings)
#include "tst_Settings.moc"
