// SPDX-License-Identifier: GPL-3.0-or-later
// The serial-port map: numbers that stick to devices, hand entries, look-ups, and finding the
// machine's ports without opening any.

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "platform/registry/SerialDeviceDescription.h"
#include "platform/registry/SerialDevices.h"
#include "platform/registry/SerialPortMap.h"
#include "tests/unit/registry/ScratchConfig.h"

#include <QtTest>

#include <pty.h>
#include <thread>
#include <unistd.h>

namespace {

// SERIALCOMM as the window reads it: "name=data" in stored order.
QStringList mapEntries()
{
    // The port map lives under the local-machine root, apart from the user's settings.
    Registry registry(RootKey::LocalMachine);
    QStringList entries;
    // A missing key gives an empty list, so callers cannot tell it from a key without entries.
    if (!registry.openKeyReadOnly(QString::fromLatin1(SerialPortMap::KeyPath)))
        return entries;
    // Names are full paths in a temporary directory that differs on every run. Keeping only the
    // file name gives stable text such as "ttyUSB0=COM1".
    for (const QString& name : registry.valueNames())
        entries.append(QFileInfo(name).fileName() + '=' + registry.readString(name));
    return entries;
}

} // namespace

// init() and cleanup() run around every test and every data row, so each starts with an empty map
// and an empty device directory. That is why the expected numbers begin at COM1 again in each
// test.
class tst_SerialPortMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void comNumber_data();
    void comNumber();
    void numbersStickAcrossRefreshesAndUnplugging();
    void returningAdapterUnderAnotherNameKeepsItsNumber();
    void aDeviceTakingAnUnpluggedDevicesNodeGetsANewNumber();
    void handEntriesStayWhileTheirPathExists();
    void addDeviceAvoidsRememberedNumbers();
    void devicePathLookup_data();
    void devicePathLookup();
    void removeDeviceTakesOnlyThatEntry();
    void addDeviceRefusesANonPath();
    void pseudoTerminalEntryLivesAsLongAsTheTerminal();
    void simultaneousAddsGetDifferentNumbers();
    void systemScanSkipsConsolesAndEmptySlots();
    void stableIdentityFollowsByIdLinks();
    void deviceDescriptionFromSysfs();
    void refreshOfThisMachineListsNoConsole();

private:
    // Only builds the path; the file exists after plug() and until unplug().
    QString device(const QString& name) const { return m_devices->filePath(name); }
    void plug(const QString& name) const;
    void unplug(const QString& name) const;

    std::unique_ptr<ScratchConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_devices;
};

void tst_SerialPortMap::init()
{
    m_config = std::make_unique<ScratchConfig>();
    m_devices = std::make_unique<QTemporaryDir>();
    // When a check in init() fails, Qt Test does not run the test function, so no test works with
    // a missing directory.
    QVERIFY(m_config->isValid());
    QVERIFY(m_devices->isValid());
}

void tst_SerialPortMap::cleanup()
{
    m_devices.reset();
    m_config.reset();
}

// Device nodes are stood in for by plain files: the map only looks at whether a path exists.
void tst_SerialPortMap::plug(const QString& name) const
{
    // Opening for writing creates the file, and the destructor closes it. A failed QVERIFY returns
    // from this helper only: the test is marked as failed, but its caller carries on.
    QFile node(device(name));
    QVERIFY(node.open(QIODevice::WriteOnly));
}

void tst_SerialPortMap::unplug(const QString& name) const
{
    QVERIFY(QFile::remove(device(name)));
}

void tst_SerialPortMap::comNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("COM3") << "COM3" << 3;
    QTest::newRow("lower case, two digits") << "com12" << 12;
    QTest::newRow("padded") << " COM4 " << 4;
    // Zero stands for "no port number", so 0 itself and negative numbers are turned down along
    // with text that is not a number.
    QTest::newRow("no number") << "COM" << 0;
    QTest::newRow("zero") << "COM0" << 0;
    QTest::newRow("negative") << "COM-1" << 0;
    QTest::newRow("letters") << "COMx" << 0;
    QTest::newRow("other prefix") << "LPT1" << 0;
}

void tst_SerialPortMap::comNumber()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(SerialPortMap::comNumber(name), number);
}

void tst_SerialPortMap::numbersStickAcrossRefreshesAndUnplugging()
{
    plug("ttyUSB0");
    plug("ttyUSB1");
    // New devices are numbered in the order of the list.
    SerialPortMap::refresh(QStringList{device("ttyUSB0"), device("ttyUSB1")});
    QCOMPARE(mapEntries(), QStringList({"ttyUSB0=COM1", "ttyUSB1=COM2"}));

    // The reversed list must change neither the numbers nor the stored order.
    SerialPortMap::refresh(QStringList{device("ttyUSB1"), device("ttyUSB0")});
    QCOMPARE(mapEntries(), QStringList({"ttyUSB0=COM1", "ttyUSB1=COM2"}));

    unplug("ttyUSB0");
    SerialPortMap::refresh(QStringList{device("ttyUSB1")});
    QCOMPARE(mapEntries(), QStringList({"ttyUSB1=COM2"}));

    plug("ttyACM0");
    // COM1 is not in the map at this point, yet ttyACM0 gets COM3: the number stays reserved for
    // the unplugged ttyUSB0.
    SerialPortMap::refresh(QStringList{device("ttyUSB1"), device("ttyACM0")});
    QCOMPARE(mapEntries(), QStringList({"ttyUSB1=COM2", "ttyACM0=COM3"}));

    plug("ttyUSB0");
    SerialPortMap::refresh(QStringList{device("ttyUSB0"), device("ttyUSB1"), device("ttyACM0")});
    // ttyUSB0 has its old number back but goes last, because its entry was removed and then added
    // anew.
    QCOMPARE(mapEntries(), QStringList({"ttyUSB1=COM2", "ttyACM0=COM3", "ttyUSB0=COM1"}));
}

void tst_SerialPortMap::returningAdapterUnderAnotherNameKeepsItsNumber()
{
    // The second member of a SerialDevice is the identity that its number sticks to; the first is
    // only the node it has at the moment.
    const QString adapter = "/dev/serial/by-id/usb-Maker_Cable_A1B2-if00-port0";
    plug("ttyUSB0");
    SerialPortMap::refresh(QList<SerialDevice>{{device("ttyUSB0"), adapter}});
    QCOMPARE(mapEntries(), QStringList({"ttyUSB0=COM1"}));

    unplug("ttyUSB0");
    plug("ttyUSB3");
    SerialPortMap::refresh(QList<SerialDevice>{{device("ttyUSB3"), adapter}});
    // Same identity under a new node: the number moves to ttyUSB3, and the entry for ttyUSB0 is
    // gone.
    QCOMPARE(mapEntries(), QStringList({"ttyUSB3=COM1"}));
}

void tst_SerialPortMap::aDeviceTakingAnUnpluggedDevicesNodeGetsANewNumber()
{
    plug("ttyUSB0");
    SerialPortMap::refresh(QList<SerialDevice>{{device("ttyUSB0"), "cable A"}});
    QCOMPARE(mapEntries(), QStringList({"ttyUSB0=COM1"}));

    // Cable A is pulled and cable B comes up under the same node before the next refresh.
    SerialPortMap::refresh(QList<SerialDevice>{{device("ttyUSB0"), "cable B"}});
    // The node path existed all the time, so the path alone would suggest that nothing changed.
    // The identity differs, so cable B gets COM2 and does not inherit cable A's COM1.
    QCOMPARE(mapEntries(), QStringList({"ttyUSB0=COM2"}));
}

void tst_SerialPortMap::handEntriesStayWhileTheirPathExists()
{
    plug("pts-7");
    plug("by-id-link");
    QCOMPARE(SerialPortMap::addDevice(device("pts-7")), QStringLiteral("COM1"));
    QCOMPARE(SerialPortMap::addDevice(device("by-id-link")), QStringLiteral("COM2"));
    // Adding a listed device again returns the number it has and makes no second entry.
    QCOMPARE(SerialPortMap::addDevice(device("pts-7")), QStringLiteral("COM1"));

    // The empty list means that the scan found nothing. Hand entries stay all the same, because
    // their paths still exist.
    SerialPortMap::refresh(QStringList());
    QCOMPARE(mapEntries(), QStringList({"pts-7=COM1", "by-id-link=COM2"}));

    unplug("pts-7");
    // With its path gone, a hand entry is dropped at the next refresh, and the other entry keeps
    // its number.
    SerialPortMap::refresh(QStringList());
    QCOMPARE(mapEntries(), QStringList({"by-id-link=COM2"}));
    QCOMPARE(SerialPortMap::addDevice(device("by-id-link")), QStringLiteral("COM2"));
}

void tst_SerialPortMap::addDeviceAvoidsRememberedNumbers()
{
    plug("ttyUSB0");
    plug("pts-1");
    SerialPortMap::refresh(QStringList{device("ttyUSB0")});
    unplug("ttyUSB0");
    SerialPortMap::refresh(QStringList());
    QCOMPARE(mapEntries(), QStringList());

    // The map is empty, but COM1 is still remembered for ttyUSB0, so the hand entry gets COM2.
    QCOMPARE(SerialPortMap::addDevice(device("pts-1")), QStringLiteral("COM2"));
    // A remembered number is not a listed one: looking up COM1 finds no device while its adapter
    // is away.
    QCOMPARE(SerialPortMap::devicePath(1), QString());
}

void tst_SerialPortMap::devicePathLookup_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::newRow("listed") << 3 << "/dev/ttyUSB0";
    QTest::newRow("data in lower case") << 7 << "/dev/pts/4";
    // The first entry in stored order wins when two devices carry the same number.
    QTest::newRow("first of two with the same number") << 9 << "/dev/first";
    QTest::newRow("not listed") << 4 << "";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("not text") << 5 << "";
}

void tst_SerialPortMap::devicePathLookup()
{
    QFETCH(int, number);
    QFETCH(QString, path);
    // The hive is written directly to get data in chosen forms: a lower-case port name, a dword in
    // place of text, and one number given twice.
    ScratchConfig::writeHive(RootKey::LocalMachine,
                             "REGEDIT4\n"
                             "\n"
                             "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
                             "\"/dev/ttyUSB0\"=\"COM3\"\n"
                             "\"/dev/pts/4\"=\"com7\"\n"
                             "\"/dev/dword\"=dword:00000005\n"
                             "\"/dev/first\"=\"COM9\"\n"
                             "\"/dev/second\"=\"COM9\"\n");
    // For number 5 the only candidate is the dword entry. It has to be passed over without an
    // exception, although readString throws on a dword.
    QCOMPARE(SerialPortMap::devicePath(number), path);
}

void tst_SerialPortMap::removeDeviceTakesOnlyThatEntry()
{
    plug("a");
    plug("b");
    SerialPortMap::addDevice(device("a"));
    SerialPortMap::addDevice(device("b"));
    SerialPortMap::removeDevice(device("a"));
    // Removing a path that is not listed does nothing and does not throw.
    SerialPortMap::removeDevice(device("never listed"));
    QCOMPARE(mapEntries(), QStringList({"b=COM2"}));
    // b still holds COM2, so COM1 is free for a to have again.
    QCOMPARE(SerialPortMap::addDevice(device("a")), QStringLiteral("COM1"));
}

void tst_SerialPortMap::addDeviceRefusesANonPath()
{
    QVERIFY_THROWS_EXCEPTION(RegistryWriteError, SerialPortMap::addDevice(QString()));
    QVERIFY_THROWS_EXCEPTION(RegistryWriteError, SerialPortMap::addDevice("/dev/two\nlines"));
    // A refused add must leave no half-made entry behind.
    QCOMPARE(mapEntries(), QStringList());
}

// The real thing a virtual receiver lists: a pseudo-terminal's slave, gone when it closes.
void tst_SerialPortMap::pseudoTerminalEntryLivesAsLongAsTheTerminal()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // Not every machine or container offers pseudo-terminals, and their absence says nothing about
    // the map.
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        QSKIP("no pseudo-terminals on this machine");
    const QString path = QString::fromLocal8Bit(name);

    const QString port = SerialPortMap::addDevice(path);
    QCOMPARE(SerialPortMap::devicePath(SerialPortMap::comNumber(port)), path);
    // This refresh knows nothing of the terminal, so the entry survives only because the slave's
    // path exists.
    SerialPortMap::refresh(QStringList());
    QCOMPARE(SerialPortMap::devicePath(SerialPortMap::comNumber(port)), path);

    ::close(slave);
    ::close(master);
    // The node may disappear a moment after the descriptors are closed, so the check is repeated
    // until it holds or times out. Refreshing sooner could still find the path and keep the entry.
    QTRY_VERIFY(!QFileInfo::exists(path));
    SerialPortMap::refresh(QStringList());
    QCOMPARE(SerialPortMap::devicePath(SerialPortMap::comNumber(port)), QString());
}

// Each add is one locked read-modify-write, so two adders never hand out the same number.
void tst_SerialPortMap::simultaneousAddsGetDifferentNumbers()
{
    // Fifteen adds in each thread, so thirty different numbers in the end.
    constexpr int PerAdder = 15;
    QStringList first;
    QStringList second;
    // Each thread appends to its own list, so the lists need no lock and the threads meet only in
    // the map. The paths need no files behind them, as addDevice does not ask for an existing
    // path.
    const auto adder = [this](const QString& prefix, QStringList& ports) {
        for (int i = 0; i < PerAdder; ++i)
            ports.append(SerialPortMap::addDevice(device(prefix + QString::number(i))));
    };
    // std::thread copies its arguments; std::ref makes the results land in the lists declared
    // above.
    std::thread one(adder, QStringLiteral("one-"), std::ref(first));
    std::thread two(adder, QStringLiteral("two-"), std::ref(second));
    // Both threads must have ended before the lists are read.
    one.join();
    two.join();

    QStringList all = first + second;
    // A number handed out twice would be removed here and bring the count below 30.
    all.removeDuplicates();
    QCOMPARE(all.size(), 2 * PerAdder);
}

void tst_SerialPortMap::systemScanSkipsConsolesAndEmptySlots()
{
    QTemporaryDir sys;
    QTemporaryDir dev;
    // Builds one terminal in an imitation of /sys/class/tty: a directory with a device entry and
    // the given attribute files, plus a node in the imitation /dev if asked for.
    const auto tty = [&](const QString& name, const QMap<QString, QByteArray>& attributes, bool hasNode) {
        QDir(sys.path()).mkpath(name + "/device");
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            QFile file(sys.filePath(name + '/' + it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        if (hasNode) {
            QFile node(dev.filePath(name));
            QVERIFY(node.open(QIODevice::WriteOnly));
        }
    };
    // One reason to be left out at a time: ttyS0 calls itself a console, ttyS1 has type 0, ttyS3
    // lacks the console attribute but is named in console/active, and ttyACM0 has no node. ttyS2
    // passes every check, and ttyUSB0 must pass with no attributes at all.
    tty("ttyS0", {{"type", "4\n"}, {"console", "Y\n"}}, true);
    tty("ttyS1", {{"type", "0\n"}, {"console", "N\n"}}, true);
    tty("ttyS2", {{"type", "4\n"}, {"console", "N\n"}}, true);
    tty("ttyS3", {{"type", "4\n"}}, true);
    tty("ttyUSB0", {}, true);
    tty("ttyACM0", {}, false);
    QDir(sys.path()).mkpath("tty1"); // a virtual terminal: no device behind it
    QDir(sys.path()).mkpath("console");
    QFile active(sys.filePath("console/active"));
    QVERIFY(active.open(QIODevice::WriteOnly));
    active.write("tty0 ttyS3\n");
    // Closing flushes the text to disk; the scan below opens the file on its own and might
    // otherwise read it empty.
    active.close();

    QCOMPARE(systemSerialDevices(sys.path(), dev.path()),
             QStringList({dev.filePath("ttyS2"), dev.filePath("ttyUSB0")}));
}

void tst_SerialPortMap::stableIdentityFollowsByIdLinks()
{
    plug("ttyUSB0");
    plug("ttyUSB1");
    QTemporaryDir byId;
    const QString link = byId.filePath("usb-Maker_Cable_A1B2-if00-port0");
    QVERIFY(QFile::link(device("ttyUSB0"), link));

    // A device with a link is identified by the link's path, which names the cable and not the
    // node. One without a link is identified by its own path.
    QCOMPARE(identifySerialDevices({device("ttyUSB0"), device("ttyUSB1")}, byId.path()),
             QList<SerialDevice>({{device("ttyUSB0"), link}, {device("ttyUSB1"), device("ttyUSB1")}}));
    // A missing by-id directory is treated like one without a matching link.
    QCOMPARE(stableDeviceIdentity(device("ttyUSB0"), byId.filePath("missing")), device("ttyUSB0"));
}

void tst_SerialPortMap::deviceDescriptionFromSysfs()
{
    // A USB adapter: the tty's device is the adapter's port, under its interface, under the USB
    // device that carries the product string. A built-in UART has none anywhere above it.
    QTemporaryDir sys;
    const QDir root(sys.path());
    QVERIFY(root.mkpath("devices/usb1/1-1/1-1:1.0/ttyUSB0"));
    QVERIFY(root.mkpath("devices/platform/serial8250/tty/ttyS2"));
    QFile product(root.filePath("devices/usb1/1-1/product"));
    QVERIFY(product.open(QIODevice::WriteOnly));
    product.write("FT232R USB UART\n");
    // The product text must be on disk before the description is looked up.
    product.close();
    QVERIFY(root.mkpath("class/tty/ttyUSB0"));
    QVERIFY(root.mkpath("class/tty/ttyS2"));
    // As in the real sysfs, the class entry is a link into the device tree. The search for a
    // product has to follow it and climb from the link's target: ttyUSB0, then 1-1:1.0, then 1-1,
    // where the file is.
    QVERIFY(QFile::link(root.filePath("devices/usb1/1-1/1-1:1.0/ttyUSB0"), root.filePath("class/tty/ttyUSB0/device")));
    QVERIFY(QFile::link(root.filePath("devices/platform/serial8250"), root.filePath("class/tty/ttyS2/device")));
    const QString classTty = root.filePath("class/tty");

    // The line break at the end of the product file is not part of the description.
    QCOMPARE(serialDeviceDescription("/dev/ttyUSB0", classTty), QStringLiteral("FT232R USB UART"));
    QCOMPARE(serialDeviceLabel("/dev/ttyUSB0", classTty), QStringLiteral("/dev/ttyUSB0 \u00b7 FT232R USB UART"));
    QCOMPARE(serialDeviceLabel("/dev/ttyS2", classTty), QStringLiteral("/dev/ttyS2"));
    // A pseudo-terminal has no entry in this class directory, so its label is the bare path.
    QCOMPARE(serialDeviceLabel("/dev/pts/3", classTty), QStringLiteral("/dev/pts/3"));
    QCOMPARE(serialDeviceLabel(QString(), classTty), QString());
}

// Reads this machine's sysfs only; its serial console must never become a port.
void tst_SerialPortMap::refreshOfThisMachineListsNoConsole()
{
    // Called without a list, refresh() looks for the machine's own ports. The result still goes to
    // the scratch map, not to the user's.
    SerialPortMap::refresh();
    QFile active("/sys/class/tty/console/active");
    if (!active.open(QIODevice::ReadOnly))
        QSKIP("this machine does not say which terminals are consoles");
    // The file holds names on one line, such as "tty0 ttyS0" with a line break at the end;
    // simplified() removes the break so that it does not stick to the last name.
    const QStringList consoles = QString::fromLatin1(active.readAll()).simplified().split(' ');
    // The equals sign ends the name, so a console ttyS1 is not mistaken for an entry like
    // ttyS10=COM4.
    for (const QString& console : consoles)
        QVERIFY2(!mapEntries().join(' ').contains(console + '='), qPrintable(console));
}

// The threads, files and terminals used above need no window system, so a core application is
// enough.
QTEST_GUILESS_MAIN(tst_SerialPortMap)
#include "tst_SerialPortMap.moc"
