// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The memory channels' names, kept on this computer since the radio has none:
// "memory-names.txt" beside the settings hives in $XDG_CONFIG_HOME/vexar/. UTF-8 text, a comment
// line, then one named channel a line: its number, a tab, its name.
//
// A save writes a new file beside the old one and renames it over, so a crash leaves the old
// names or the new ones, never half a file.
class ChannelNameFile
{
public:
    struct Loaded
    {
        QMap<int, QString> names;
        // Lines that could not be read, each with its number and why; the rest is kept.
        QStringList problems;
        // Why the file could not be read at all; the names are then empty.
        QString error;
    };

    // A names file is small: 99 short lines. Anything much larger is not one.
    static constexpr qint64 LargestFile = 1024 * 1024;

    explicit ChannelNameFile(const QString& path = defaultPath());

    static QString defaultPath();
    QString path() const { return m_path; }

    // A missing file holds no names and is no problem. A file with lines that cannot be read, or
    // too large to be a names file, is kept aside as a dated copy with the names that could be
    // read saved in its place, so that no later save loses what it held.
    Loaded load() const;
    // Throws Error, naming the file and the reason, when it cannot be saved.
    void save(const QMap<int, QString>& names) const;

    static QByteArray text(const QMap<int, QString>& names);
    static Loaded parse(const QByteArray& text);

private:
    QString m_path;
};
