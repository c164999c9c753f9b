// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/HiveFile.h"
#include "platform/registry/RootKey.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// A fresh $XDG_CONFIG_HOME for one test function, with helpers to put hive files in place and
// look at what was saved.
class ScratchConfig
{
public:
    ScratchConfig()
        : m_previous(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    ~ScratchConfig() { qputenv("XDG_CONFIG_HOME", m_previous); }

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }

    static QString hivePath(RootKey root) { return HiveFile(root).path(); }

    static void writeHive(RootKey root, const QByteArray& bytes)
    {
        QDir().mkpath(HiveFile::folder());
        QFile file(hivePath(root));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    static QByteArray readHive(RootKey root)
    {
        QFile file(hivePath(root));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The dated copies kept of an unreadable hive, oldest name first.
    static QStringList corruptCopies(RootKey root)
    {
        const QString name = rootKeyName(root) + QLatin1String(".reg.corrupt-*");
        QStringList copies;
        for (const QString& entry : QDir(HiveFile::folder()).entryList({name}, QDir::Files, QDir::Name))
            copies.append(HiveFile::folder() + QLatin1Char('/') + entry);
        return copies;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
