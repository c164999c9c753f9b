// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/version/VersionBlock.h"

#include <QObject>
#include <QString>

#include <optional>

// Reads a file's version-information block and offers its string values by name. From its
// creation on it holds the running executable's block.
class VersionInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)

public:
    explicit VersionInfo(QObject* parent = nullptr);

    QString fileName() const { return m_fileName; }
    // Reads the block of that file at once. An empty name stands for the running executable; a
    // bare name is looked for in the executable's own folder first, then in the current one.
    void setFileName(const QString& name);

    // True when the file held a readable block.
    bool hasVersionInfo() const { return m_block.has_value(); }

    // The value of that name under the block's first translation; empty text when it is missing,
    // when the block has no translation table, and when there is no readable block.
    QString stringValue(const QString& name) const;

private:
    // The path that a file name given to setFileName stands for.
    static QString resolvedPath(const QString& name);

    QString m_fileName;
    std::optional<VersionBlock> m_block;
};
