// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/SerialDeviceDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A USB adapter's product string sits on the USB device, a few levels above the tty's own
// node (tty -> port -> interface -> device); nothing nearer the root describes the adapter.
constexpr int LevelsToSearch = 4;
constexpr qint64 AttributeBytes = 256;

QString readProduct(const QString& folder)
{
    QFile file(folder + QLatin1String("/product"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(AttributeBytes)).trimmed();
}

} // namespace

QString serialDeviceDescription(const QString& devicePath, const QString& sysClassTty)
{
    // A by-id link names the node it points to.
    const QString node = QFileInfo(devicePath).canonicalFilePath();
    const QString name = QFileInfo(node.isEmpty() ? devicePath : node).fileName();
    if (name.isEmpty())
        return QString();
    QString folder = QFileInfo(sysClassTty + QLatin1Char('/') + name + QLatin1String("/device")).canonicalFilePath();
    for (int level = 0; level < LevelsToSearch && !folder.isEmpty(); ++level) {
        const QString product = readProduct(folder);
        if (!product.isEmpty())
            return product;
        QDir up(folder);
        if (!up.cdUp())
            break;
        folder = up.absolutePath();
    }
    return QString();
}

QString serialDeviceLabel(const QString& devicePath, const QString& sysClassTty)
{
    const QString description = serialDeviceDescription(devicePath, sysClassTty);
    return description.isEmpty() ? devicePath : devicePath + QStringLiteral(" \u00b7 ") + description;
}
