// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/SerialDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// sysfs attributes are a line of text; none we read is longer than this.
constexpr qint64 AttributeBytes = 256;

// A file that cannot be opened gives the same empty string as an empty attribute, so callers see
// both as "not stated". Trimming drops the line end, without which the comparisons with "Y" and
// "0" below would fail.
QString readAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.read(AttributeBytes)).trimmed();
}

// Splits one line such as "tty0 ttyS0" into two names; a missing file gives an empty list, which
// excludes nothing.
QStringList activeConsoles(const QString& sysClassTty)
{
    return readAttribute(sysClassTty + QLatin1String("/console/active")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QStringList systemSerialDevices(const QString& sysClassTty, const QString& deviceFolder)
{
    const QStringList consoles = activeConsoles(sysClassTty);
    QStringList devices;
    const QDir ttys(sysClassTty);
    // Sorting by name matters beyond display: SerialPortMap::refresh() gives free numbers to new
    // devices in the order of this list.
    const QStringList names = ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString tty = ttys.filePath(name);
        // Virtual terminals and pseudo-terminals have no hardware behind them.
        if (!QFileInfo::exists(tty + QLatin1String("/device")))
            continue;
        // Either source is enough to rule a port out: its name in the active list, or its own
        // console attribute.
        if (consoles.contains(name) || readAttribute(tty + QLatin1String("/console")) == QLatin1String("Y"))
            continue;
        // A UART slot reserved by the driver with nothing fitted reads as type 0.
        const QString type = readAttribute(tty + QLatin1String("/type"));
        // Only an explicit "0" excludes; a tty without this attribute reads as empty and stays in.
        if (type == QLatin1String("0"))
            continue;
        const QString node = deviceFolder + QLatin1Char('/') + name;
        if (QFileInfo::exists(node))
            devices.append(node);
    }
    return devices;
}

QString stableDeviceIdentity(const QString& devicePath, const QString& byIdFolder)
{
    // Both sides are compared fully resolved, so devicePath may itself be a link. A path that does
    // not exist resolves to nothing and is its own identity.
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    if (target.isEmpty())
        return devicePath;
    const QDir links(byIdFolder);
    const QFileInfoList entries =
        links.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // With several links to one device the first by name wins, which keeps the choice
        // repeatable. The link's own path is returned, not its target.
        if (entry.isSymLink() && entry.canonicalFilePath() == target)
            return entry.absoluteFilePath();
    }
    return devicePath;
}

QList<SerialDevice> identifySerialDevices(const QStringList& devicePaths, const QString& byIdFolder)
{
    QList<SerialDevice> devices;
    for (const QString& path : devicePaths)
        devices.append({path, stableDeviceIdentity(path, byIdFolder)});
    return devices;
}
