// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/RadioProgram.h"

#include "bench/BenchError.h"
#include "bench/EventLoop.h"
#include "link/ReceiverLink.h"
#include "platform/registry/SerialPortMap.h"

// Starts the virtual receiver, then reads a line from it as its port name, which must begin with
// COM. openLink turns that name into the port number the link opens, so it relies on the
// constructor having succeeded.
RadioProgram::RadioProgram(int baud, bool ack)
{
    // Its log of every frame would drown the bench's own output.
    m_process.process().setProcessChannelMode(QProcess::SeparateChannels);
    m_process.process().setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("--register"), QStringLiteral("--baud"), QString::number(baud)};
    if (ack)
        arguments.append(QStringLiteral("--ack"));
    if (!m_process.start(arguments))
        throw BenchError(QStringLiteral("the virtual receiver did not start"));
    m_portName = m_process.readLine();
    if (!m_portName.startsWith(QLatin1String("COM")))
        throw BenchError(QStringLiteral("the virtual receiver was not listed as a port"));
}

void RadioProgram::openLink(ReceiverLink& link, int baud) const
{
    LineSettings settings;
    settings.portNumber = SerialPortMap::comNumber(m_portName);
    settings.baud = baud;
    link.open(settings);
    link.search({});
    // Being found is not enough: the link must also have no request pending, so that the caller's
    // own traffic does not start behind leftovers of the search.
    if (!runEventLoopUntil([&] { return link.found() && link.pendingRequests() == 0; }, 20'000))
        throw BenchError(QStringLiteral("the link did not find the virtual receiver"));
}
