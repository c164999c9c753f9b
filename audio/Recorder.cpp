// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/Recorder.h"

#include <QDir>

namespace {

// How often the free space is looked at while writing: half a second of samples.
constexpr qint64 SpaceCheckSamples = Recorder::SampleRate / 2;

} // namespace

Recorder::Recorder(std::function<RecordingSubject()> subject, Held held, QObject* parent)
    : QObject(parent),
      m_subject(std::move(subject)),
      m_held(std::move(held))
{
}

Recorder::~Recorder()
{
    finish();
}

void Recorder::setSettings(const RecordingSettings& settings)
{
    // New limits alone leave the file in hand open. finish() comes before the assignment because
    // it prunes with m_settings, which must still be those the file was made under.
    if (settings.folder != m_settings.folder || settings.format != m_settings.format)
        finish();
    m_settings = settings;
    // Every call lifts an earlier stop, even with equal settings, so the next opening tries again.
    m_stopped = false;
}

void Recorder::take(const qint16* samples, qsizetype count)
{
    if (m_file.isOpen())
        writeOrStop(samples, count);
}

void Recorder::squelchOpened(qint64 position)
{
    if (isOn() && !m_file.isOpen())
        begin(position);
}

void Recorder::squelchClosed()
{
    finish();
}

void Recorder::inputStopped()
{
    finish();
}

// Runs at the opening: makes the folder, opens the file, then writes the pre-roll before take()
// brings any later samples. A failure goes through stop(), after which isOn() is false and further
// openings are ignored.
void Recorder::begin(qint64 position)
{
    if (!QDir().mkpath(m_settings.folder)) {
        stop(QStringLiteral("Recording stopped: the folder %1 cannot be made.").arg(m_settings.folder));
        return;
    }
    const RecordingSubject subject = m_subject();
    const QString path = QDir(m_settings.folder).filePath(RecordingFile::fileName(subject, m_settings.format));
    if (!m_file.open(path, m_settings.format, subject)) {
        stop(QStringLiteral("Recording stopped: %1 cannot be written (%2).").arg(path, m_file.error()));
        return;
    }
    // Starting at the full interval makes the first writeOrStop() check the disk, even if the
    // pre-roll is empty.
    m_sinceSpaceCheck = SpaceCheckSamples;
    emit started(path);
    // 500 ms at 48000 Hz is 24000 samples: an opening at position 100000 asks for those from 76000
    // on.
    const QList<qint16> before = m_held(position - SampleRate * PreRollMs / 1000);
    writeOrStop(before.constData(), before.size());
}

void Recorder::writeOrStop(const qint16* samples, qsizetype count)
{
    m_sinceSpaceCheck += count;
    if (m_sinceSpaceCheck >= SpaceCheckSamples) {
        m_sinceSpaceCheck = 0;
        const qint64 free = RecordingFolder::bytesFree(m_settings.folder);
        // bytesFree() gives -1 when it cannot tell; recording then goes on, and a full disk shows
        // as a failed write.
        if (free >= 0 && free <= ReserveBytes) {
            stop(QStringLiteral("Recording stopped: the disk holding %1 is full.").arg(m_settings.folder));
            return;
        }
    }
    if (!m_file.write(samples, count))
        stop(QStringLiteral("Recording stopped: %1 cannot be written (%2).").arg(m_file.path(), m_file.error()));
}

void Recorder::finish()
{
    if (!m_file.isOpen())
        return;
    const QString path = m_file.path();
    // 72000 samples make 1500 ms.
    const qint64 milliseconds = m_file.samplesWritten() * 1000 / SampleRate;
    m_file.close();
    emit finished(path, milliseconds);
    // The file just finished is passed as the one to keep, so that it survives even when it alone
    // exceeds the size limit.
    RecordingFolder::prune(m_settings.folder, m_settings.limits, path);
}

void Recorder::stop(const QString& message)
{
    // Closing first means finished() is emitted before failed(); when begin() could not open a
    // file, only failed() is.
    finish();
    m_stopped = true;
    emit failed(message);
}
