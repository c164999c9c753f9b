// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The channels every scan passes by, kept in "scan-lockouts.txt" in the program's settings folder,
// one frequency in MHz a line, and saved at each change.
class ScanLockouts
{
public:
    explicit ScanLockouts(const QString& path = defaultPath());
    static QString defaultPath();

    bool contains(qint64 hertz) const;
    // Each saves the file; Error when it cannot be written (the change is kept for the next save).
    void add(qint64 hertz);
    void remove(qint64 hertz);
    QList<qint64> all() const;
    // The lines that could not be read; empty when the file was read whole.
    QString loadReport() const { return m_loadReport; }

private:
    void save() const;

    QString m_path;
    QSet<qint64> m_steps; // in the receiver's 100 Hz steps
    QString m_loadReport;
    bool m_unreadable = false;
};
