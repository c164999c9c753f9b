// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// What a CI-V frame (FE FE to from command data FD) means, in words: "set frequency 146.500.0 MHz",
// "frequency reply 146.500.0 MHz", "mode broadcast FM narrow". Frames this program does not use
// are named by their command and addresses.
QString describeFrame(QByteArrayView frame);

// A received frame that repeats one we sent: "echo of our read-frequency request".
QString describeEcho(QByteArrayView frame);

// Bytes that form no frame, and a collision with what came before it.
QString describeNoise(QByteArrayView bytes);
QString describeCollision(QByteArrayView bytes);

// Hertz as the receiver's display reads them, to 100 Hz: "146.500.0 MHz".
QString megahertzText(qint64 hertz);
