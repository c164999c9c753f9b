// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/version/VersionInfo.h"

#include "platform/version/VersionFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Keeps one file's version block in memory and answers string lookups from it. The constructor and
// setFileName() both resolve a path and read at once, so a file changed later shows only after
// another setFileName(), and an unreadable one leaves no block.
VersionInfo::VersionInfo(QObject* parent)
    : QObject(parent),
      m_block(readVersionBlock(resolvedPath(QString())))
{
}

void VersionInfo::setFileName(const QString& name)
{
    m_fileName = name;
    m_block = readVersionBlock(resolvedPath(name));
}

QString VersionInfo::stringValue(const QString& name) const
{
    return m_block ? m_block->stringValue(name) : QString();
}

QString VersionInfo::resolvedPath(const QString& name)
{
    const QString executable = QCoreApplication::applicationFilePath();
    if (name.isEmpty())
        return executable;
    // A relative path with a slash is therefore never looked for beside the executable.
    if (name.contains(QLatin1Char('/')))
        return name;
    const QString besideExecutable = QFileInfo(executable).dir().filePath(name);
    if (QFileInfo::exists(besideExecutable))
        return besideExecutable;
    return QDir::current().filePath(name);
}
