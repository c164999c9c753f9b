// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/application/Errors.h"

// A serial port could not be opened. Carries the system's reason as text and what kind of
// failure it was, so that the caller can add advice (for example about the dialout group).
class PortOpenError : public Error
{
public:
    enum class Reason {
        NotListed, // no device is listed under the port's "COMn" name
        NotFound, // the listed device does not exist (unplugged)
        PermissionDenied, // the user may not open the device
        InUse, // another program holds the device
        Other,
    };

    PortOpenError(const QString& portName, const QString& devicePath, Reason reason, const QString& systemReason);

    Reason reason() const;
    bool isPermissionDenied() const;
    QString portName() const;
    QString devicePath() const;
    QString systemReason() const;

private:
    Reason m_why;
    QString m_port;
    QString m_device;
    QString m_system;
};

// Bytes were to be sent on a port that is not open.
class PortNotOpenError : public Error
{
public:
    explicit PortNotOpenError(const QString& portName);
};

// A line setting that no serial line has (baud rate 0, 9 data bits, ...).
class PortSettingError : public Error
{
public:
    explicit PortSettingError(const QString& message);
};
