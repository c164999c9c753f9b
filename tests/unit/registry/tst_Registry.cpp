// SPDX-License-Identifier: GPL-3.0-or-later
// The registry access object: names, paths, typed reads and writes, deletion, and what a close
// puts on disk.

#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "tests/unit/registry/ScratchConfig.h"

#include <QtTest>

#include <functional>

using Operation = std::function<QString(Registry&)>;
// Lets a std::function serve as a test column, since QTest::addColumn and QFETCH find a column's
// type through Qt's meta-type system. The macro specialises a Qt template, so it stands at global
// scope and not in the namespace below.
Q_DECLARE_METATYPE(Operation)

namespace {

// The leading backslash makes the path absolute. Checks that ask a parsed Hive directly cut it off
// with mid(1), because Hive paths start at the first component.
const QString Settings = QStringLiteral("\\SOFTWARE\\ORVA Net\\Receiver\\R7000");

// Order and spelling both count here: several rows expect the value names exactly in this
// sequence. Two layers of escapes meet in "Name": the file holds \"one\" and C:\\radio, which must
// read back as "one" and C:\radio. Memories is there to vanish with its parent, and Other to
// survive whatever happens to the settings key.
const QByteArray Fixture = "REGEDIT4\n"
                           "\n"
                           "[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n"
                           "\"Port\"=dword:00000002\n"
                           "\"Stopbits\"=dword:00000001\n"
                           "\"Name\"=\"Radio \\\"one\\\" at C:\\\\radio\"\n"
                           "\"Blob\"=hex:01,02,03\n"
                           "\"Negative\"=dword:ffffffff\n"
                           "\n"
                           "[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000\\Memories]\n"
                           "\"Count\"=dword:00000000\n"
                           "\n"
                           "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n"
                           "\"Kept\"=\"yes\"\n"
                           "\n";

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Results of steps taken in order (a braced list is evaluated left to right).
QString steps(std::initializer_list<QString> results)
{
    // One space between the results, so two answers read as "yes no" in the expected column.
    return QStringList(results).join(u' ');
}

// Runs an operation and names the error it threw instead of its result.
QString outcome(const Operation& operation, Registry& registry)
{
    try {
        // Only the two registry errors caught below turn into text. An exception of another type
        // leaves this function and is not taken for a result.
        return operation(registry);
    } catch (const RegistryReadError&) {
        return QStringLiteral("RegistryReadError");
    } catch (const RegistryWriteError&) {
        return QStringLiteral("RegistryWriteError");
    }
}

} // namespace

// Each slot with a _data partner runs once per row of that partner; the others run once. Every
// test makes its ScratchConfig before its first Registry. As locals are destroyed in reverse
// order, the Registry objects, which may still save when they go, are gone before the
// configuration is.
class tst_Registry : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void closeSavesThisObjectsChanges_data();
    void closeSavesThisObjectsChanges();
    void savedFileText();
    void untouchedValuesAndKeysSurviveASave();
    void rebuildingAKeyIsOneSave();
    void twoObjectsChangingDifferentKeysBothSurvive();
    void firstSaveCreatesTheFolder();
};

void tst_Registry::operations_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("expected");

    // Wraps a step so that it starts with the settings key open for writing. A key that fails to
    // open comes back as text, which then shows up in the comparison. The step is captured by
    // value because the rows run after this function has returned.
    const auto inSettings = [](std::function<QString(Registry&)> then) {
        return Operation([then](Registry& r) {
            if (!r.openKey(Settings, false))
                return QStringLiteral("settings key did not open");
            return then(r);
        });
    };

    QTest::newRow("value names in stored order")
        << inSettings([](Registry& r) { return r.valueNames().join(u','); }) << "Port,Stopbits,Name,Blob,Negative";
    QTest::newRow("value name compares without case")
        << inSettings([](Registry& r) { return QString::number(r.readInteger("STOPBITS")); }) << "1";
    QTest::newRow("key names compare without case")
        << Operation([](Registry& r) { return yesNo(r.keyExists("\\software\\orva net\\RECEIVER\\r7000")); }) << "yes";
    // The stored ffffffff is 4294967295 unsigned; taken as a signed 32-bit number it is -1.
    QTest::newRow("dword reads as signed")
        << inSettings([](Registry& r) { return QString::number(r.readInteger("Negative")); }) << "-1";
    QTest::newRow("string escapes") << inSettings([](Registry& r) { return r.readString("Name"); })
                                    << "Radio \"one\" at C:\\radio";
    QTest::newRow("readInteger on a string")
        << inSettings([](Registry& r) { return QString::number(r.readInteger("Name")); }) << "RegistryReadError";
    // A missing number is an error, while a missing string, a few rows down, is just empty.
    // Callers have to guard the two reads differently.
    QTest::newRow("readInteger on a missing value")
        << inSettings([](Registry& r) { return QString::number(r.readInteger("Rate")); }) << "RegistryReadError";
    QTest::newRow("readInteger on binary")
        << inSettings([](Registry& r) { return QString::number(r.readInteger("Blob")); }) << "RegistryReadError";
    QTest::newRow("readInteger with no key open")
        << Operation([](Registry& r) { return QString::number(r.readInteger("Port")); }) << "RegistryReadError";
    // The brackets make an empty result visible as "[]".
    QTest::newRow("readString on a missing value")
        << inSettings([](Registry& r) { return QStringLiteral("[%1]").arg(r.readString("Missing")); }) << "[]";
    QTest::newRow("readString on a dword")
        << inSettings([](Registry& r) { return r.readString("Port"); }) << "RegistryReadError";
    // With \SOFTWARE\ORVA Net open, the second path means \SOFTWARE\ORVA Net\SOFTWARE\Other, which
    // does not exist. The next row asks for the same path with no key open and finds it.
    QTest::newRow("relative path from the open key") << Operation([](Registry& r) {
        r.openKeyReadOnly("\\SOFTWARE\\ORVA Net");
        return steps({yesNo(r.keyExists("Receiver\\R7000")), yesNo(r.keyExists("SOFTWARE\\Other"))});
    }) << "yes no";
    QTest::newRow("relative path with no key open starts at the root")
        << Operation([](Registry& r) { return yesNo(r.keyExists("SOFTWARE\\Other")); }) << "yes";
    QTest::newRow("absolute path ignores the open key")
        << inSettings([](Registry& r) { return yesNo(r.keyExists("\\SOFTWARE\\Other")); }) << "yes";
    // Each call starts from the key the one before it opened. The trailing backslash of the last
    // step must not appear in currentPath.
    QTest::newRow("step by step relative opening") << Operation([](Registry& r) {
        const bool opened =
            r.openKeyReadOnly("SOFTWARE") && r.openKeyReadOnly("ORVA Net") && r.openKeyReadOnly("Receiver\\R7000\\");
        return steps({yesNo(opened), r.currentPath()});
    }) << "yes \\SOFTWARE\\ORVA Net\\Receiver\\R7000";
    // The doubled backslash is not folded into one: \SOFTWARE\Other exists, yet this path names
    // nothing.
    QTest::newRow("empty path component is no key")
        << Operation([](Registry& r) { return yesNo(r.keyExists("\\SOFTWARE\\\\Other")); }) << "no";
    // Create is allowed here, so the "no" comes from the name and not from the key being absent.
    QTest::newRow("control character in a key name") << Operation([](Registry& r) {
        return yesNo(r.openKey(QStringLiteral("\\SOFTWARE\\A") + QChar(1) + "B", true));
    }) << "no";
    // A failed open leaves the earlier key open, so the current path is still the settings key.
    QTest::newRow("missing key does not open without create") << inSettings([](Registry& r) {
        return steps({yesNo(r.openKey("\\SOFTWARE\\Nope", false)), r.currentPath()});
    }) << "no " + Settings;
    QTest::newRow("open with create makes the parents") << Operation([](Registry& r) {
        return steps({yesNo(r.openKey("\\SOFTWARE\\New\\Deep", true)), yesNo(r.keyExists("\\SOFTWARE\\New"))});
    }) << "yes yes";
    // The stored key is spelled SOFTWARE\Other, but currentPath gives back the path as it was
    // passed to openKey.
    QTest::newRow("created key keeps the parent's spelling") << Operation([](Registry& r) {
        r.openKey("\\software\\other\\Child", true);
        return r.currentPath();
    }) << "\\software\\other\\Child";
    // The look-ups must follow the deletion, which holds because a braced list is evaluated from
    // left to right.
    QTest::newRow("deleteKey takes the subkeys along") << Operation([](Registry& r) {
        return steps({yesNo(r.deleteKey("\\SOFTWARE\\ORVA Net")), yesNo(r.keyExists(Settings + "\\Memories")),
                      yesNo(r.keyExists(Settings)), yesNo(r.keyExists("\\SOFTWARE\\Other"))});
    }) << "yes no no yes";
    QTest::newRow("deleteKey of a missing key")
        << Operation([](Registry& r) { return yesNo(r.deleteKey("\\SOFTWARE\\Nope")); }) << "no";
    // The settings key is open here, so an empty name, resolved as a relative path, would mean
    // that key itself. Both calls have to refuse and leave it in place.
    QTest::newRow("deleteKey never deletes the root or the open key by an empty name") << inSettings([](Registry& r) {
        return steps({yesNo(r.deleteKey("\\")), yesNo(r.deleteKey("")), yesNo(r.keyExists(Settings))});
    }) << "no no yes";
    // "written" can only come back if writeInteger returns normally, so the expected error name
    // proves that it threw.
    QTest::newRow("read-only key refuses writes") << Operation([](Registry& r) {
        r.openKeyReadOnly(Settings);
        r.writeInteger("Port", 3);
        return QStringLiteral("written");
    }) << "RegistryWriteError";
    QTest::newRow("write with no key open") << Operation([](Registry& r) {
        r.writeInteger("Port", 3);
        return QStringLiteral("written");
    }) << "RegistryWriteError";
    // The object still has the key open when it is deleted. The write must fail and not quietly
    // bring the key back.
    QTest::newRow("write to an open key that was deleted") << inSettings([](Registry& r) {
        r.deleteKey(Settings);
        r.writeInteger("Port", 3);
        return QStringLiteral("written");
    }) << "RegistryWriteError";
    // STOPBITS finds the stored Stopbits, so the number changes in place: still five names, the
    // second one spelled as before.
    QTest::newRow("rewrite keeps place and first spelling") << inSettings([](Registry& r) {
        r.writeInteger("STOPBITS", 0);
        return r.valueNames().join(u',') + '=' + QString::number(r.readInteger("Stopbits"));
    }) << "Port,Stopbits,Name,Blob,Negative=0";
    QTest::newRow("new value goes last") << inSettings([](Registry& r) {
        r.writeInteger("Rate", 1);
        return r.valueNames().join(u',');
    }) << "Port,Stopbits,Name,Blob,Negative,Rate";
    // A write replaces the type along with the data; without that, readInteger would throw as it
    // does for a string.
    QTest::newRow("a string turns into a dword") << inSettings([](Registry& r) {
        r.writeInteger("Name", 7);
        return QString::number(r.readInteger("Name"));
    }) << "7";
    // Final sigma and long s: their lower case is not their case folding.
    QTest::newRow("value names that fold beyond lower case") << inSettings([](Registry& r) {
        r.writeInteger(QStringLiteral("Λόγος"), 1);
        r.writeInteger(QStringLiteral("ſtep"), 2);
        // mid(5) skips the five values of the fixture and leaves the two added here, in the order
        // they were written.
        return steps({QString::number(r.readInteger(QStringLiteral("Λόγος"))),
                      QString::number(r.readInteger(QStringLiteral("ſtep"))), r.valueNames().mid(5).join(u',')});
    }) << QStringLiteral("1 2 Λόγος,ſtep");
    // Final sigma and capital sigma both fold to the ordinary small sigma, and long s folds to s.
    // Lower-casing leaves final sigma and long s as they are, so a comparison by lower case would
    // miss both names.
    QTest::newRow("value names that fold beyond lower case, in another case") << inSettings([](Registry& r) {
        r.writeInteger(QStringLiteral("Λόγος"), 1);
        r.writeInteger(QStringLiteral("ſtep"), 2);
        return steps({QString::number(r.readInteger(QStringLiteral("ΛΌΓΟΣ"))),
                      QString::number(r.readInteger(QStringLiteral("STEP")))});
    }) << "1 2";
    // The same folding has to hold for each component of a path, when creating, looking up and
    // reopening.
    QTest::newRow("key names that fold beyond lower case") << Operation([](Registry& r) {
        const QString path = QStringLiteral("\\SOFTWARE\\Λόγος\\ſtep");
        return steps({yesNo(r.openKey(path, true)), yesNo(r.keyExists(path)), yesNo(r.openKeyReadOnly(path)),
                      r.currentPath(), yesNo(r.keyExists(QStringLiteral("\\software\\ΛΌΓΟΣ\\STEP")))});
    }) << QStringLiteral("yes yes yes \\SOFTWARE\\Λόγος\\ſtep yes");
    // The hive file keeps one value to a line, so a raw line break would split this entry in two.
    QTest::newRow("text with a line break is refused") << inSettings([](Registry& r) {
        r.writeString("Device", "two\nlines");
        return QStringLiteral("written");
    }) << "RegistryWriteError";
}

void tst_Registry::operations()
{
    QFETCH(Operation, operation);
    QFETCH(QString, expected);

    ScratchConfig config;
    QVERIFY(config.isValid());
    // The fixture has to be on disk before the operation first looks at the hive.
    ScratchConfig::writeHive(RootKey::CurrentUser, Fixture);

    Registry registry;
    // Both results and error names are text, so one comparison serves every row.
    QCOMPARE(outcome(operation, registry), expected);
}

void tst_Registry::closeSavesThisObjectsChanges_data()
{
    // Both rows expect the same outcome: the write mode may change when data is saved, but not
    // what a later reader finds.
    QTest::addColumn<bool>("lazy");
    QTest::newRow("lazy write") << true;
    QTest::newRow("write through") << false;
}

void tst_Registry::closeSavesThisObjectsChanges()
{
    QFETCH(bool, lazy);
    ScratchConfig config;
    {
        Registry registry;
        registry.setLazyWrite(lazy);
        QVERIFY(registry.openKey(Settings, true));
        // A negative number checks the sign on the way through the file, where -5 as a dword is
        // fffffffb.
        registry.writeInteger("LastRecFreq", -5);
        registry.writeString("Device", "/dev/ttyUSB0");
        registry.closeKey();
        // Closing also clears the path, so the object no longer counts as having a key open.
        QCOMPARE(registry.currentPath(), QString());
    }
    // A new object has nothing in memory from the writer, so what it reads must have come from the
    // saved file.
    Registry reader;
    QVERIFY(reader.openKeyReadOnly(Settings));
    QCOMPARE(reader.readInteger("LastRecFreq"), -5);
    QCOMPARE(reader.readString("Device"), QStringLiteral("/dev/ttyUSB0"));
}

void tst_Registry::savedFileText()
{
    ScratchConfig config;
    {
        // There is no closeKey in this block: the save has to come from the object's destruction
        // at the closing brace.
        Registry registry(RootKey::LocalMachine);
        QVERIFY(registry.openKey("HARDWARE\\DEVICEMAP\\SERIALCOMM", true));
        registry.writeString("/dev/ttyUSB0", "COM3");
        registry.writeString("quoted \"name\"", "back\\slash");
        registry.writeInteger("Port", 10);
    }
    // The whole file is compared byte for byte. Quotes and backslashes are escaped in names as
    // well as in data, forward slashes are not, and 10 becomes 0000000a. HARDWARE and DEVICEMAP
    // hold no values and get no section of their own.
    const QByteArray expected = "REGEDIT4\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
                                "\"/dev/ttyUSB0\"=\"COM3\"\n"
                                "\"quoted \\\"name\\\"\"=\"back\\\\slash\"\n"
                                "\"Port\"=dword:0000000a\n"
                                "\n";
    QCOMPARE(ScratchConfig::readHive(RootKey::LocalMachine), expected);
    // Saving one root must not write the other.
    QVERIFY(ScratchConfig::readHive(RootKey::CurrentUser).isEmpty());
}

void tst_Registry::untouchedValuesAndKeysSurviveASave()
{
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, Fixture);
    {
        Registry registry;
        QVERIFY(registry.openKey(Settings, false));
        // Port already holds 2, so this write leaves its data as it was; Rate is the real
        // addition.
        registry.writeInteger("Port", 2);
        registry.writeInteger("Rate", 1);
    }
    const QByteArray saved = ScratchConfig::readHive(RootKey::CurrentUser);
    QVERIFY(saved.contains("\"Blob\"=hex:01,02,03\n"));
    QVERIFY(saved.contains("[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Kept\"=\"yes\"\n"));
    // Rate must follow Negative directly, which puts it at the end of its own key and ahead of the
    // Memories section.
    QVERIFY(saved.contains("\"Negative\"=dword:ffffffff\n\"Rate\"=dword:00000001\n"));
}

// The window rebuilds its settings key at close: delete, recreate, nine writes, close. Until the
// close nothing may reach the disk, so dying half-way leaves the old key whole.
void tst_Registry::rebuildingAKeyIsOneSave()
{
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, Fixture);

    Registry registry;
    QVERIFY(registry.deleteKey(Settings));
    QVERIFY(registry.openKey(Settings, true));
    const QStringList names{"Port",      "Rate",        "Parity", "DataBits", "StopBits",
                            "RadioAddr", "LastRecFreq", "swGHZ",  "Bigerizer"};
    for (int i = 0; i < names.size(); ++i)
        registry.writeInteger(names[i], i);

    // Reads the file while the Registry is still open. By now the deletion, the new key and all
    // nine writes exist in memory only.
    QCOMPARE(ScratchConfig::readHive(RootKey::CurrentUser), Fixture);

    registry.closeKey();
    const auto saved = parseHive(ScratchConfig::readHive(RootKey::CurrentUser), "HKEY_CURRENT_USER");
    // An empty skipped list shows that the saved text was understood in full, so the checks below
    // do not rest on a partial parse.
    QVERIFY(saved.skipped.isEmpty());
    const Hive::Key* key = saved.hive.key(Settings.mid(1));
    QVERIFY(key);
    QStringList savedNames;
    for (const RegistryValue& value : key->values())
        savedNames.append(value.name);
    // Names are compared with case and order. "StopBits" must appear in its new spelling, because
    // the old "Stopbits" went with the deleted key and no longer decides the spelling.
    QCOMPARE(savedNames, names);
    // Recreating the key must not bring back the subkeys that were deleted with it.
    QVERIFY(!saved.hive.hasKey(Settings.mid(1) + "\\Memories"));
    QVERIFY(saved.hive.hasKey("SOFTWARE\\Other"));
}

void tst_Registry::twoObjectsChangingDifferentKeysBothSurvive()
{
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, Fixture);

    Registry first;
    Registry second;
    // Both read the hive before either saves.
    QVERIFY(first.openKey("\\SOFTWARE\\First", true));
    QVERIFY(second.openKey("\\SOFTWARE\\Second", true));
    // The deletion is made in the second object only; the first still knows Other from its own
    // read.
    QVERIFY(second.deleteKey("\\SOFTWARE\\Other"));
    first.writeInteger("A", 1);
    second.writeInteger("B", 2);
    // The first save puts First on disk, which the second object has never read. The second close
    // must therefore apply its own changes to the current file; writing out its whole older copy
    // would lose First.
    first.closeKey();
    second.closeKey();

    Registry reader;
    QVERIFY(reader.openKeyReadOnly("\\SOFTWARE\\First"));
    QCOMPARE(reader.readInteger("A"), 1);
    QVERIFY(reader.openKeyReadOnly("\\SOFTWARE\\Second"));
    QCOMPARE(reader.readInteger("B"), 2);
    QVERIFY(reader.keyExists(Settings));
    // A deletion has to survive the merge just as an added key does.
    QVERIFY(!reader.keyExists("\\SOFTWARE\\Other"));
}

void tst_Registry::firstSaveCreatesTheFolder()
{
    ScratchConfig config;
    QVERIFY(!QFileInfo::exists(HiveFile::folder()));
    Registry registry;
    // With no file there yet, a look-up answers no and does not throw.
    QVERIFY(!registry.keyExists(Settings));
    QVERIFY(registry.openKey(Settings, true));
    // Opening with create makes the key in memory only. The folder appears with the first save, at
    // closeKey.
    QVERIFY(!QFileInfo::exists(HiveFile::folder()));
    registry.closeKey();
    QVERIFY(Registry().keyExists(Settings));
}

// Runs under QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_Registry)
#include "tst_Registry.moc"
