// SPDX-License-Identifier: GPL-3.0-or-later
// The sound's frames for the page: their header read back as a client reads it, and the lower
// rates of the plain samples (what passes, what would fold back, frames that join).

#include "web/AudioFrame.h"
#include "web/Decimator.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

// Builds a pure sine at AudioFrame::CaptureRate as input for the decimator. The phase comes from
// the sample index, so the whole list is one unbroken wave. amplitude must stay within 32767, or
// the conversion to qint16 goes out of range.
QList<qint16> tone(double hz, qsizetype count, double amplitude = 10000)
{
    QList<qint16> samples(count);
    for (qsizetype i = 0; i < count; ++i)
        samples[i] = qint16(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / AudioFrame::CaptureRate));
    return samples;
}

// Turns the decimator's output bytes back into numbers, two bytes per sample with the low byte
// first. The test at + 1 < size keeps the read inside the array, so an odd last byte is dropped.
QList<double> decoded(const QByteArray& bytes)
{
    QList<double> samples;
    for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
        samples.append(qFromLittleEndian<qint16>(bytes.constData() + at));
    return samples;
}

// Gives the root mean square level; an empty list gives 0 instead of a division by zero.
double rms(const QList<double>& samples)
{
    double sum = 0;
    for (double sample : samples)
        sum += sample * sample;
    return samples.isEmpty() ? 0 : std::sqrt(sum / double(samples.size()));
}

} // namespace

class tst_AudioFrames : public QObject
{
    Q_OBJECT

private slots:
    void headerReadsBack_data();
    void headerReadsBack();
    void notOurFrames_data();
    void notOurFrames();
    void lowerRates_data();
    void lowerRates();
    void framesJoinWithoutAStep();
};

void tst_AudioFrames::headerReadsBack_data()
{
    QTest::addColumn<AudioFrame::Format>("format");
    QTest::addColumn<quint32>("sequence");
    QTest::addColumn<QByteArray>("bytes");
    // The sequence fills the last four bytes, most significant first: 258 is 0x102 and reads 00 00
    // 01 02. Both PCM rows begin with 02, so only the rate bytes tell them apart, 00a0 against
    // 0050.
    QTest::newRow("Opus, the first frame") << AudioFrame::Format::Opus << quint32(0)
                                           << QByteArray::fromHex("010001e000000000");
    QTest::newRow("PCM at 16 kHz") << AudioFrame::Format::Pcm16k << quint32(258) << QByteArray::fromHex("020000a000000102");
    QTest::newRow("PCM at 8 kHz, the count about to wrap")
        << AudioFrame::Format::Pcm8k << quint32(0xffffffff) << QByteArray::fromHex("02000050ffffffff");
}

void tst_AudioFrames::headerReadsBack()
{
    QFETCH(AudioFrame::Format, format);
    QFETCH(quint32, sequence);
    QFETCH(QByteArray, bytes);
    QCOMPARE(AudioFrame::header(format, sequence), bytes);
    // Bytes after the header must not disturb reading it, hence the payload.
    const auto header = AudioFrame::readHeader(bytes + "payload");
    QVERIFY(header);
    QCOMPARE(header->format, format);
    QCOMPARE(header->sampleRate, AudioFrame::sampleRate(format));
    QCOMPARE(header->sequence, sequence);
}

void tst_AudioFrames::notOurFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Seven bytes, one short of a whole header.
    QTest::newRow("too short") << QByteArray::fromHex("010001e0000000");
    QTest::newRow("unknown format") << QByteArray::fromHex("030001e000000000");
    QTest::newRow("the kept byte set") << QByteArray::fromHex("010101e000000000");
    // Each half is valid in itself: 01 is the Opus byte and 00a0 the rate of PCM at 16 kHz. Only
    // the pair is wrong.
    QTest::newRow("Opus at another rate") << QByteArray::fromHex("010000a000000000");
    QTest::newRow("PCM at a rate never sent") << QByteArray::fromHex("020001b800000000");
}

void tst_AudioFrames::notOurFrames()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!AudioFrame::readHeader(bytes));
}

void tst_AudioFrames::lowerRates_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("hz");
    QTest::addColumn<bool>("passes");
    QTest::newRow("16 kHz: a voice's 1 kHz") << 16000 << 1000.0 << true;
    QTest::newRow("16 kHz: 4 kHz, the top of a receiver's audio") << 16000 << 4000.0 << true;
    // Sampling at 16000 mirrors a tone about 8000 Hz, so 11000 would appear at 16000 - 11000 =
    // 5000 Hz.
    QTest::newRow("16 kHz: 11 kHz would fold back to 5 kHz") << 16000 << 11000.0 << false;
    QTest::newRow("8 kHz: a voice's 1 kHz") << 8000 << 1000.0 << true;
    QTest::newRow("8 kHz: 5 kHz would fold back to 3 kHz") << 8000 << 5000.0 << false;
}

// What passes keeps its level; what lies above the new rate's Nyquist frequency is taken out
// (more than 30 dB down) rather than folded back as a false tone.
void tst_AudioFrames::lowerRates()
{
    QFETCH(int, rate);
    QFETCH(double, hz);
    QFETCH(bool, passes);
    Decimator decimator(rate);
    // Half a second of sound, so exactly rate / 2 samples must come out, for instance 8000 at 16
    // kHz. The filter's delay may not shorten the output.
    const QList<qint16> input = tone(hz, AudioFrame::CaptureRate / 2);
    QByteArray out;
    decimator.process(input.constData(), input.size(), out);
    const QList<double> samples = decoded(out);
    QCOMPARE(samples.size(), qsizetype(rate / 2));
    // The filter's first taps-worth of output is still filling.
    const double level = rms(samples.mid(samples.size() / 4));
    // A sine's RMS is its peak over the square root of 2, here about 7071. Within 1 dB means
    // roughly 6300 to 7930; 30 dB down means below about 224.
    const double inputLevel = 10000 / std::sqrt(2.0);
    if (passes)
        QVERIFY2(std::abs(20 * std::log10(level / inputLevel)) < 1.0, qPrintable(QString::number(level)));
    else
        QVERIFY2(20 * std::log10(level / inputLevel) < -30, qPrintable(QString::number(level)));
}

// A tone cut into 20 ms frames comes out as the same tone as when decimated in one piece.
void tst_AudioFrames::framesJoinWithoutAStep()
{
    // A whole number of frames, so the loop below never reads past the end.
    const QList<qint16> input = tone(1000, AudioFrame::CaptureSamples * 10);
    Decimator whole(16000);
    QByteArray once;
    whole.process(input.constData(), input.size(), once);
    Decimator framed(16000);
    QByteArray inFrames;
    // The same Decimator serves all frames because its filter state must carry over from one to
    // the next. process() has to append to inFrames, not replace it, for the byte comparison to
    // hold.
    for (qsizetype at = 0; at < input.size(); at += AudioFrame::CaptureSamples)
        framed.process(input.constData() + at, AudioFrame::CaptureSamples, inFrames);
    QCOMPARE(inFrames, once);
}

QTEST_GUILESS_MAIN(tst_AudioFrames)
#include "tst_AudioFrames.moc"
