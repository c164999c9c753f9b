// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/PortErrors.h"

namespace {

// Gives a failed open, a send on a closed port and an impossible line setting each an Error with
// its message text. For a failed open the text is composed once, during construction, and the
// reason, names and system text are kept beside it, so that callers can decide by reason() instead
// of parsing the message.
QString describe(const QString& portName, const QString& devicePath, PortOpenError::Reason reason,
                 const QString& systemReason)
{
    if (reason == PortOpenError::Reason::NotListed)
        return QStringLiteral("Cannot open %1: no serial device is listed under that name").arg(portName);
    if (reason == PortOpenError::Reason::InUse)
        return QStringLiteral("Cannot open %1 (%2): the device is in use by another program").arg(portName, devicePath);
    // NotFound, PermissionDenied and Other share this text and differ only in the system's own
    // words.
    return QStringLiteral("Cannot open %1 (%2): %3").arg(portName, devicePath, systemReason);
}

} // namespace

// The base is built before the members, so describe() has to work from the parameters.
PortOpenError::PortOpenError(const QString& portName, const QString& devicePath, Reason reason,
                             const QString& systemReason)
    : Error(describe(portName, devicePath, reason, systemReason)),
      m_why(reason),
      m_port(portName),
      m_device(devicePath),
      m_system(systemReason)
{
}

PortOpenError::Reason PortOpenError::reason() const
{
    return m_why;
}

bool PortOpenError::isPermissionDenied() const
{
    return m_why == Reason::PermissionDenied;
}

QString PortOpenError::portName() const
{
    return m_port;
}

QString PortOpenError::devicePath() const
{
    return m_device;
}

QString PortOpenError::systemReason() const
{
    return m_system;
}

PortNotOpenError::PortNotOpenError(const QString& portName)
    : Error(QStringLiteral("%1 is not open").arg(portName))
{
}

PortSettingError::PortSettingError(const QString& message)
    : Error(message)
{
}
