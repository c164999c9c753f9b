// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlSession.h"

#include "server/RadioBackend.h"
#include "server/RigctlText.h"

#include <QPointer>
#include <QTcpSocket>

#include <cmath>

namespace {

using namespace Rigctl;

Status statusOf(RadioBackend::Result result)
{
    switch (result) {
    case RadioBackend::Result::Ok:
        return Ok;
    case RadioBackend::Result::Refused:
        return Rejected;
    case RadioBackend::Result::NoRadio:
        return IoError;
    case RadioBackend::Result::TimedOut:
        return TimedOut;
    }
    return IoError;
}

// Hertz as clients write them: "145500000", "145500000.000000", "1.455e8". The fraction is
// dropped, as the receiver tunes in 100 Hz steps anyway.
std::optional<qint64> hertzFrom(const QByteArray& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 1e12)
        return std::nullopt;
    return qint64(value);
}

bool isNumber(const QByteArray& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

} // namespace

RigctlSession::RigctlSession(QTcpSocket* socket, RadioBackend* radio, QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_radio(radio),
      m_peer(QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()))
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &RigctlSession::readInput);
    connect(socket, &QTcpSocket::disconnected, this, [this] { drop(QString()); });
}

RigctlSession::~RigctlSession() = default;

void RigctlSession::readInput()
{
    if (m_finished)
        return;
    m_input += m_socket->readAll();
    if (m_input.size() > MaxPendingInput) {
        drop(QStringLiteral("sent too much without waiting for the answers"));
        return;
    }
    serveLines();
}

void RigctlSession::serveLines()
{
    while (!m_waiting && !m_finished) {
        const qsizetype end = m_input.indexOf('\n');
        if (end < 0) {
            if (m_input.size() > MaxLineLength)
                drop(QStringLiteral("line longer than %1 bytes").arg(MaxLineLength));
            return;
        }
        if (end > MaxLineLength) {
            drop(QStringLiteral("line longer than %1 bytes").arg(MaxLineLength));
            return;
        }
        const QByteArray line = m_input.left(end);
        m_input.remove(0, end + 1);
        const ParseResult parsed = parse(line);
        if (parsed.request)
            execute(*parsed.request);
        else if (parsed.error != ParseError::Empty)
            reply(parseError());
    }
}

void RigctlSession::execute(const Request& request)
{
    const QByteArrayList& args = request.arguments;
    switch (request.command) {
    case Command::GetFreq:
        if (const auto hertz = m_radio->frequency())
            reply(answer(request, {{"Frequency", QByteArray::number(*hertz)}}));
        else
            reply(status(request, IoError));
        return;
    case Command::SetFreq: {
        const auto hertz = hertzFrom(args[0]);
        if (!hertz) {
            reply(status(request, InvalidParameter));
            return;
        }
        m_waiting = true;
        QPointer<RigctlSession> self(this);
        m_radio->tune(*hertz, [self, request](RadioBackend::Result result) {
            if (!self)
                return;
            self->m_waiting = false;
            self->reply(status(request, statusOf(result)));
            self->serveLines();
        });
        return;
    }
    case Command::GetMode:
        if (const auto mode = m_radio->mode())
            reply(answer(request, {{"Mode", modeName(*mode)}, {"Passband", QByteArray::number(passband(*mode))}}));
        else
            reply(status(request, IoError));
        return;
    case Command::SetMode: {
        const auto mode = modeFromName(args[0]);
        if (!mode || (args.size() > 1 && !isNumber(args[1]))) {
            reply(status(request, InvalidParameter));
            return;
        }
        reply(status(request, statusOf(m_radio->setMode(*mode))));
        return;
    }
    case Command::GetVfo:
        reply(answer(request, {{"VFO", "VFOA"}}));
        return;
    case Command::SetVfo:
        reply(status(request, args[0] == "VFOA" || args[0] == "currVFO" ? Ok : InvalidParameter));
        return;
    case Command::GetPtt:
        reply(answer(request, {{"PTT", "0"}}));
        return;
    case Command::SetPtt:
        // A receiver: it can only be told not to transmit.
        reply(status(request, args[0] == "0" ? Ok : NotAvailable));
        return;
    case Command::GetSplitVfo:
        reply(answer(request, {{"Split", "0"}, {"TX VFO", "VFOA"}}));
        return;
    case Command::SetSplitVfo:
        reply(status(request, args[0] == "0" ? Ok : NotAvailable));
        return;
    case Command::Quit:
        drop(QString());
        return;
    case Command::ChkVfo:
        reply(answer(request, {{"ChkVFO", "0"}}));
        return;
    case Command::DumpState:
        reply(dumpState());
        return;
    case Command::GetPowerstat:
        reply(answer(request, {{"Power Status", "1"}}));
        return;
    case Command::GetLockMode:
        reply(answer(request, {{"Locked", "0"}}));
        return;
    case Command::GetInfo:
        reply(answer(request, {{"Info", "IC-R7000 through Vexar"}}));
        return;
    }
}

void RigctlSession::reply(const QByteArray& text)
{
    if (m_finished)
        return;
    m_socket->write(text);
    if (m_socket->bytesToWrite() > MaxUnreadOutput)
        drop(QStringLiteral("does not read its answers"));
}

void RigctlSession::drop(const QString& reason)
{
    if (m_finished)
        return;
    m_finished = true;
    m_input.clear();
    // An orderly end lets the answers already written go out first; a bad client is cut off.
    if (reason.isEmpty())
        m_socket->disconnectFromHost();
    else
        m_socket->abort();
    emit finished(reason);
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        deleteLater();
    else
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}
