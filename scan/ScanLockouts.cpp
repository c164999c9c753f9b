// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanLockouts.h"

#include "formats/TextFile.h"
#include "frequency/FrequencyInput.h"
#include "frequency/FrequencyText.h"
#include "platform/application/Errors.h"
#include "platform/registry/HiveFile.h"

#include <algorithm>

namespace {

// Keeps the frequencies that scans pass by, loaded from a text file on construction and written
// back whole after each change. They are held as hertz / 100, so contains, add and remove treat
// all values within one 100 Hz step as the same lockout. When the file cannot be read,
// m_unreadable stays set for the object's life and save throws; add and remove have already
// changed the set by then.
constexpr qint64 MostBytes = 4 * 1024 * 1024;

} // namespace

ScanLockouts::ScanLockouts(const QString& path)
    : m_path(path)
{
    const TextFile::Loaded file = TextFile::load(path, MostBytes);
    if (!file.unreadable.isEmpty() || !file.oversize.isEmpty()) {
        m_loadReport = QStringLiteral("%1: %2").arg(path, file.unreadable + file.oversize);
        m_unreadable = true;
        return;
    }
    QStringList problems;
    const QList<QByteArray> lines = file.bytes.split('\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = QString::fromUtf8(lines.at(number)).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const FrequencyInput input = parseFrequencyInput(line);
        if (input.ok())
            m_steps.insert(input.hertz / 100);
        else
            problems.append(QStringLiteral("line %1: %2").arg(number + 1).arg(input.error));
    }
    if (!problems.isEmpty())
        m_loadReport = QStringLiteral("%1:\n%2").arg(path, problems.join(u'\n'));
}

QString ScanLockouts::defaultPath()
{
    return HiveFile::folder() + QStringLiteral("/scan-lockouts.txt");
}

bool ScanLockouts::contains(qint64 hertz) const
{
    // 118000040 / 100 gives 1180000, the same step as 118000000, so locking out either one covers
    // both.
    return m_steps.contains(hertz / 100);
}

void ScanLockouts::add(qint64 hertz)
{
    m_steps.insert(hertz / 100);
    save();
}

void ScanLockouts::remove(qint64 hertz)
{
    m_steps.remove(hertz / 100);
    save();
}

QList<qint64> ScanLockouts::all() const
{
    QList<qint64> list;
    // Multiplying back gives the lower edge of the step: 118000040 once added is listed as
    // 118000000.
    for (const qint64 step : m_steps)
        list.append(step * 100);
    // QSet has no fixed order; sorting gives callers and the saved file a stable, ascending one.
    std::sort(list.begin(), list.end());
    return list;
}

void ScanLockouts::save() const
{
    // A file that could not be read may still hold lockouts: nothing is written over it.
    if (m_unreadable)
        throw Error(QStringLiteral("The lockouts are not saved: %1").arg(m_loadReport));
    QByteArray bytes;
    for (const qint64 hertz : all())
        bytes += megahertzText(hertz).toUtf8() + '\n';
    TextFile::replace(m_path, bytes);
}
