// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace virtualr7000 {

// Lists a device in the serial-port map for as long as this object lives, so the program can
// pick the virtual receiver from its port list like any other "COMn".
class PortRegistration
{
public:
    // Throws Error (platform/application/Errors.h) when the map cannot be written.
    explicit PortRegistration(const QString& devicePath);
    // Takes the entry out again; a failure is logged, never thrown.
    ~PortRegistration();

    PortRegistration(const PortRegistration&) = delete;
    PortRegistration& operator=(const PortRegistration&) = delete;

    QString portName() const { return m_portName; }

private:
    QString m_devicePath;
    QString m_portName;
};

} // namespace virtualr7000
