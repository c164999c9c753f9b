// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

struct sf_private_tag; // libsndfile's SNDFILE

enum class RecordingFormat { Flac, Wav };

// What a recording holds, in its name and in its tags.
struct RecordingSubject
{
    QDateTime start;
    qint64 hertz = 0;
    QString mode; // the mode's short name; empty while it is not known
};

// One recording on disk: 16-bit mono at 48 kHz, FLAC or WAV, written through libsndfile.
class RecordingFile
{
public:
    RecordingFile() = default;
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // "20250301-140305_145500000_FMN.flac": start time (local), frequency in hertz, mode.
    static QString fileName(const RecordingSubject& subject, RecordingFormat format);

    // False, with error(), when the file cannot be made.
    bool open(const QString& path, RecordingFormat format, const RecordingSubject& subject);
    // False, with error(), when not all of the samples could be written.
    bool write(const qint16* samples, qsizetype count);
    // Finishes the file so that it can be read; nothing when none is open.
    void close();

    bool isOpen() const { return m_file != nullptr; }
    QString path() const { return m_path; }
    qint64 samplesWritten() const { return m_samples; }
    QString error() const { return m_error; }

private:
    sf_private_tag* m_file = nullptr;
    QString m_path;
    qint64 m_samples = 0;
    QString m_error;
};
