// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/virtual-r7000/PortRegistration.h"

#include "platform/application/Errors.h"
#include "platform/registry/SerialPortMap.h"
#include "tools/virtual-r7000/EventLog.h"

namespace virtualr7000 {

// Adds the device to the port map on construction, keeps the name it was given, and removes the
// device by its path on destruction.
PortRegistration::PortRegistration(const QString& devicePath)
    : m_devicePath(devicePath),
      m_portName(SerialPortMap::addDevice(devicePath))
{
    logEvent(QStringLiteral("listed %1 as %2").arg(m_devicePath, m_portName));
}

PortRegistration::~PortRegistration()
{
    // Destructors are noexcept by default, so an Error escaping here would end the program.
    try {
        SerialPortMap::removeDevice(m_devicePath);
        logEvent(QStringLiteral("took %1 out of the port list").arg(m_portName));
    } catch (const Error& error) {
        logEvent(QStringLiteral("could not take %1 out of the port list: %2").arg(m_portName, error.message()));
    }
}

} // namespace virtualr7000
