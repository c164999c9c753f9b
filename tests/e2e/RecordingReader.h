// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

// A recording read back through libsndfile, as any player would read it.
struct ReadRecording
{
    QList<qint16> samples;
    int sampleRate = 0;
    QString title;
    QString comment;
};

std::optional<ReadRecording> readRecording(const QString& path);
// The power of the samples at this frequency over that at another (Goertzel), in dB.
double toneOverDb(const QList<qint16>& samples, int sampleRate, double toneHz, double otherHz);
