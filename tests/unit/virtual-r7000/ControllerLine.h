// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A controller's end of the virtual receiver's pseudo-terminal, opened with plain POSIX calls
// so the test does not depend on the program's own serial layer.
class ControllerLine
{
public:
    ControllerLine() = default;
    ~ControllerLine();
    ControllerLine(const ControllerLine&) = delete;
    ControllerLine& operator=(const ControllerLine&) = delete;

    // Raw 8N1 at this baud rate (one of the standard rates).
    bool open(const QString& devicePath, int baud);
    bool setBaud(int baud);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    bool write(const QByteArray& bytes);
    // Reads until count bytes have come or timeoutMs has passed; returns what came.
    QByteArray read(qsizetype count, int timeoutMs);
    // Everything that comes within ms.
    QByteArray readFor(int ms);

private:
    int m_fd = -1;
};
