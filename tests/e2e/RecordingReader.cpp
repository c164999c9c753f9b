// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/RecordingReader.h"

#include <QFile>

#include <cmath>
#include <numbers>
#include <sndfile.h>

// Reads a sound file's 16-bit samples, title and comment through libsndfile, and measures how
// strongly one frequency stands over another in such samples. A file that cannot be opened gives
// nullopt.
std::optional<ReadRecording> readRecording(const QString& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    ReadRecording recording;
    recording.sampleRate = info.samplerate;
    recording.samples.resize(qsizetype(info.frames * info.channels));
    const sf_count_t read = sf_read_short(file, recording.samples.data(), recording.samples.size());
    // Cut to what was really read, which may be less than the header promised.
    recording.samples.resize(qsizetype(read));
    if (const char* title = sf_get_string(file, SF_STR_TITLE))
        recording.title = QString::fromUtf8(title);
    if (const char* comment = sf_get_string(file, SF_STR_COMMENT))
        recording.comment = QString::fromUtf8(comment);
    sf_close(file);
    return recording;
}

namespace {

// Needs only the last two values of a recurrence, from which the last line forms the squared
// magnitude at hz. It grows with the sample count, so compare powers over the same samples only.
double goertzelPower(const QList<qint16>& samples, int sampleRate, double hz)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / sampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (qint16 sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

} // namespace

double toneOverDb(const QList<qint16>& samples, int sampleRate, double toneHz, double otherHz)
{
    const double tone = goertzelPower(samples, sampleRate, toneHz);
    const double other = goertzelPower(samples, sampleRate, otherHz);
    // The added 1 keeps silence at 0 dB instead of dividing by zero.
    return 10 * std::log10((tone + 1) / (other + 1));
}
