// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The entry point that libFuzzer calls, and that the corpus replay tests call for each file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A property that the code under test broke. It aborts, so that the fuzzer keeps the input as a
// crash and a replay test fails on it.
#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: broken: %s (%s)\n", __FILE__, __LINE__, what, #condition);                    \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Reads a fuzz input front to back; past its end every byte reads as 0.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_data(reinterpret_cast<const char*>(data)),
          m_size(qsizetype(size))
    {
    }

    bool atEnd() const { return m_position >= m_size; }

    quint8 byte() { return atEnd() ? 0 : quint8(m_data[m_position++]); }

    // Up to count bytes, fewer where the input ends. They share the input's memory rather than
    // copying it, so they are valid as long as the input is.
    QByteArray bytes(qsizetype count)
    {
        const qsizetype taken = qMin(count, m_size - m_position);
        const QByteArray result = QByteArray::fromRawData(m_data + m_position, taken);
        m_position += taken;
        return result;
    }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_position = 0;
};
