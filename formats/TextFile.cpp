// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/TextFile.h"

#include "platform/application/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace TextFile {

void replace(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("the folder %1 cannot be made").arg(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(file.errorString());
}

QString keepAside(const QString& path)
{
    const QString base
        = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int copy = 2; QFileInfo::exists(aside); ++copy)
        aside = base + QStringLiteral("-%1").arg(copy);
    QFile file(path);
    if (!file.rename(aside))
        throw Error(file.errorString());
    return aside;
}

} // namespace TextFile
