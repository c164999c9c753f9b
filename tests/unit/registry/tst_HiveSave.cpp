// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a hive: the system's true reason when it fails, nothing written when nothing changed,
// no file larger than the reader accepts, hand-edited files kept, and time linear in the size.

#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveLock.h"
#include "platform/registry/HiveNotices.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "platform/registry/SerialPortMap.h"
#include "tests/unit/registry/ScratchConfig.h"

#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

const QString Settings = QStringLiteral("\\SOFTWARE\\ORVA Net\\Receiver\\R7000");
const QByteArray Valid = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n"
                         "\"Port\"=dword:00000001\n\n";

// A small tmpfs over a folder, for the duration of a test; unmounted when it goes.
class ScratchMount
{
public:
    ScratchMount(const QString& folder, const char* options)
        : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options) != 0)
            m_failure = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ScratchMount()
    {
        if (!m_failure)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }

    std::optional<QString> failure() const { return m_failure; }

    bool makeReadOnly()
    {
        return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    QByteArray m_folder;
    std::optional<QString> m_failure;
};

// Fills the file system under folder to the last byte.
void fill(const QString& folder)
{
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) { }
    while (filler.write("x", 1) == 1 && filler.flush()) { }
}

void writeSettings(int port)
{
    Registry registry;
    registry.deleteKey(Settings);
    QVERIFY(registry.openKey(Settings, true));
    registry.writeInteger("Port", port);
    registry.closeKey();
}

} // namespace

class tst_HiveSave : public QObject
{
    Q_OBJECT

private slots:
    void errorCauses_data();
    void errorCauses();
    void heldLockIsNamedAsSuch();
    void saveBeyondTheReadLimitIsRefused();
    void partlyReadFileIsToldOnceAndKeptAsTyped();
    void largeHiveIsReadAndSavedInLinearTime();
};

void tst_HiveSave::errorCauses_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file system") << "read-only" << QString::fromLocal8Bit(std::strerror(EROFS));
    QTest::newRow("full file system") << "full" << QString::fromLocal8Bit(std::strerror(ENOSPC));
}

// A save that cannot be made names the folder and the system's reason; one that changes nothing
// neither fails nor touches the file.
void tst_HiveSave::errorCauses()
{
    QFETCH(QString, situation);
    QFETCH(QString, reason);

    ScratchConfig config;
    ScratchMount mount(HiveFile::folder(), "size=64k");
    if (mount.failure())
        QSKIP(qPrintable("cannot mount a tmpfs here: " + *mount.failure()));
    SerialPortMap::refresh(QStringList());
    writeSettings(1);
    const QByteArray machine = ScratchConfig::readHive(RootKey::LocalMachine);
    const QByteArray settings = ScratchConfig::readHive(RootKey::CurrentUser);
    if (situation == "read-only" && !mount.makeReadOnly())
        QSKIP("cannot remount the tmpfs read-only");
    if (situation == "full")
        fill(HiveFile::folder());

    // The same settings, and the port map refreshed with no change, as at every start.
    writeSettings(1);
    SerialPortMap::refresh(QStringList());

    try {
        writeSettings(2);
        QFAIL("a save that cannot be made passed for one that was");
    } catch (const RegistryWriteError& error) {
        QVERIFY2(error.message().contains(HiveFile::folder()), qPrintable(error.message()));
        QVERIFY2(error.message().endsWith(": " + reason), qPrintable(error.message()));
    }
    QCOMPARE(ScratchConfig::readHive(RootKey::CurrentUser), settings);
    QCOMPARE(ScratchConfig::readHive(RootKey::LocalMachine), machine);
    QVERIFY(!QFileInfo::exists(ScratchConfig::hivePath(RootKey::CurrentUser) + ".tmp"));
}

void tst_HiveSave::heldLockIsNamedAsSuch()
{
    ScratchConfig config;
    writeSettings(1);
    const HiveLock other(ScratchConfig::hivePath(RootKey::CurrentUser) + ".lock", 0);
    QVERIFY(!other.failure());
    writeSettings(1);
    try {
        writeSettings(2);
        QFAIL("a save passed while another program held the lock");
    } catch (const RegistryWriteError& error) {
        QVERIFY2(error.message().contains("another program holds its lock"), qPrintable(error.message()));
    }
}

// What the reader would refuse is never written: the old file stays and the error says why.
void tst_HiveSave::saveBeyondTheReadLimitIsRefused()
{
    ScratchConfig config;
    ScratchConfig::writeHive(RootKey::CurrentUser, Valid);
    Registry registry;
    QVERIFY(registry.openKey(Settings, false));
    registry.writeString("Padding", QString(MaxHiveBytes, u'p'));
    try {
        registry.closeKey();
        QFAIL("a hive beyond the read limit was saved");
    } catch (const RegistryWriteError& error) {
        QVERIFY2(error.message().contains("8 MiB"), qPrintable(error.message()));
    }
    QCOMPARE(ScratchConfig::readHive(RootKey::CurrentUser), Valid);
}

// One slip in a hand-edited port map loses only that line: the others are read, the slip is told
// once (standard error and one notice), and the file stays as typed until something changes.
void tst_HiveSave::partlyReadFileIsToldOnceAndKeptAsTyped()
{
    ScratchConfig config;
    HiveNotices::takeNotice();
    const QByteArray typed = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
                             "; my adapters\n"
                             "\"/dev/null\" = \"COM7\"\n"
                             "\"/dev/zero\"=\"COM8\n"
                             "\"/dev/full\"=\"COM9\"\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vexar\\PortNumbers]";
    ScratchConfig::writeHive(RootKey::LocalMachine, typed);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("HKEY_LOCAL_MACHINE\\.reg line 6: skipped: .+"));
    QCOMPARE(SerialPortMap::devicePath(7), QStringLiteral("/dev/null"));
    QCOMPARE(SerialPortMap::devicePath(9), QStringLiteral("/dev/full"));
    QCOMPARE(SerialPortMap::devicePath(8), QString());
    SerialPortMap::refresh(QStringList());
    QCOMPARE(HiveNotices::takeNotice(),
             QStringLiteral("HKEY_LOCAL_MACHINE.reg line 6 could not be read and was skipped"));
    QCOMPARE(HiveNotices::takeNotice(), QString());

    QCOMPARE(ScratchConfig::readHive(RootKey::LocalMachine), typed);
    QCOMPARE(ScratchConfig::corruptCopies(RootKey::LocalMachine), QStringList());
}

// Reading and saving cost time in proportion to the hive: an 8 MB hive, many values in one key
// and many keys under one parent, is read, changed and saved well inside a bound that a
// quadratic reader misses by minutes.
void tst_HiveSave::largeHiveIsReadAndSavedInLinearTime()
{
    ScratchConfig config;
    QByteArray text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Many values]\n";
    for (int i = 0; text.size() < MaxHiveBytes / 2; ++i)
        text += "\"Value " + QByteArray::number(i) + "\"=dword:0000002a\n";
    for (int i = 0; text.size() < MaxHiveBytes - 200; ++i)
        text += "\n[HKEY_CURRENT_USER\\SOFTWARE\\Many keys\\Key " + QByteArray::number(i) + "]\n";
    ScratchConfig::writeHive(RootKey::CurrentUser, text);

    QElapsedTimer timer;
    timer.start();
    writeSettings(3);
    const qint64 elapsedMs = timer.elapsed();

    const ParsedHive saved = parseHive(ScratchConfig::readHive(RootKey::CurrentUser), "HKEY_CURRENT_USER");
    QCOMPARE(saved.skipped, QList<SkippedLine>());
    QVERIFY(saved.hive.key("SOFTWARE\\Many values")->value("value 123456"));
    QVERIFY(saved.hive.hasKey("SOFTWARE\\Many keys\\Key 50000"));
    QVERIFY2(elapsedMs < 120'000, qPrintable(QString::number(elapsedMs) + " ms"));
    qInfo("8 MB hive read, changed and saved in %lld ms", elapsedMs);
}

QTEST_GUILESS_MAIN(tst_HiveSave)
#include "tst_HiveSave.moc"
