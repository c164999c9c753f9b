// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts the received byte stream, in whatever chunks it arrives, into CI-V frames (FE FE ... FD),
// runs of bytes that form no frame, and collisions (FC). Holds a frame or noise run that is not
// finished yet until more bytes or flush() decide it. Pure: time comes from the caller.
class FrameSplitter
{
public:
    struct Piece
    {
        enum class Kind {
            Frame,
            Noise,
            Collision,
        };
        Kind kind;
        QByteArray bytes;
        qint64 atNs; // when its last byte arrived
    };

    // The smallest frame: FE FE to from command FD.
    static constexpr qsizetype ShortestFrame = 6;
    // No frame on this bus is longer; a longer "frame" is noise that happened to start with FE FE.
    static constexpr qsizetype LongestFrame = 64;
    // Noise is shown in runs of at most this many bytes, so that a line full of it still moves.
    static constexpr qsizetype LongestNoiseRun = 32;

    QList<Piece> feed(QByteArrayView bytes, qint64 atNs);
    // The line went quiet: whatever is held can no longer become a frame.
    QList<Piece> flush();
    bool holdsBytes() const;
    void reset();

private:
    void take(char byte, qint64 atNs);
    void takeInFrame(char byte, qint64 atNs);
    void addNoise(QByteArrayView bytes, qint64 atNs);
    void frameToNoise(qint64 atNs);
    void emitNoise();
    void emitCollision();

    QByteArray m_frame;
    QByteArray m_noise;
    QByteArray m_collision;
    qint64 m_noiseAtNs = 0;
    qint64 m_frameAtNs = 0;
    qint64 m_collisionAtNs = 0;
    QList<Piece> m_out;
};
