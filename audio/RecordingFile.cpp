// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/RecordingFile.h"

#include <QFile>

#include <sndfile.h>

// Writes one recording through libsndfile: open() sets the format and tags, write() appends and
// counts samples, close() completes the file. A non-null m_file is what open means, and this
// object owns that handle. Path, sample count and error text outlive close(), so a caller can
// still report them afterwards.
RecordingFile::~RecordingFile()
{
    close();
}

QString RecordingFile::fileName(const RecordingSubject& subject, RecordingFormat format)
{
    QString name = subject.start.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('_')
        + QString::number(subject.hertz);
    // Without a mode its underscore goes too: "20250301-140305_145500000.wav".
    if (!subject.mode.isEmpty())
        name += QLatin1Char('_') + subject.mode;
    return name + (format == RecordingFormat::Flac ? QStringLiteral(".flac") : QStringLiteral(".wav"));
}

bool RecordingFile::open(const QString& path, RecordingFormat format, const RecordingSubject& subject)
{
    // A file still open is finished first, or its handle would be lost when m_file is replaced.
    close();
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = format == RecordingFormat::Flac ? (SF_FORMAT_FLAC | SF_FORMAT_PCM_16)
                                                   : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        // There is no handle after a failed sf_open(), so the reason is asked for with a null one.
        m_error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return false;
    }
    // The tags go before the first sample: FLAC keeps them at the head of the file.
    const QByteArray title = QStringLiteral("%1 Hz %2").arg(subject.hertz).arg(subject.mode).trimmed().toUtf8();
    const QByteArray date = subject.start.toString(Qt::ISODate).toUtf8();
    const QByteArray comment =
        QStringLiteral("frequency=%1 mode=%2").arg(subject.hertz).arg(subject.mode).toUtf8();
    sf_set_string(file, SF_STR_TITLE, title.constData());
    sf_set_string(file, SF_STR_DATE, date.constData());
    sf_set_string(file, SF_STR_COMMENT, comment.constData());
    sf_set_string(file, SF_STR_SOFTWARE, "Vexar");
    m_file = file;
    m_path = path;
    m_samples = 0;
    m_error.clear();
    return true;
}

bool RecordingFile::write(const qint16* samples, qsizetype count)
{
    // An empty block succeeds while a file is open; with none open the result is false and m_error
    // stays as it was.
    if (!m_file || count <= 0)
        return m_file != nullptr;
    const sf_count_t written = sf_write_short(m_file, samples, count);
    // A short write still counts what was accepted, so the length reported after a failure covers
    // those samples.
    m_samples += written;
    if (written == count && sf_error(m_file) == SF_ERR_NO_ERROR)
        return true;
    m_error = QString::fromLocal8Bit(sf_strerror(m_file));
    return false;
}

void RecordingFile::close()
{
    if (!m_file)
        return;
    sf_write_sync(m_file);
    sf_close(m_file);
    // Makes a second close(), such as the destructor's, do nothing.
    m_file = nullptr;
}
