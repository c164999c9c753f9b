// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlSession.h"

#include "server/RadioBackend.h"
#include "server/RigctlSocket.h"

#include <QPointer>
#include <QTimer>

#include <cstring>

namespace {

// Answers go to the system in batches of about this size while a burst is served, so that a
// client that reads them as they come never sees them pile up here.
constexpr qsizetype FlushSize = 16 * 1024;

} // namespace

RigctlSession::RigctlSession(qintptr descriptor, RadioBackend* radio, QObject* parent)
    : QObject(parent),
      m_socket(new RigctlSocket(descriptor, this)),
      m_stall(new QTimer(this)),
      m_conversation(radio)
{
    m_lastInput.start();
    m_stall->setSingleShot(true);
    m_stall->setInterval(MaxStallMs);
    connect(m_stall, &QTimer::timeout, this, [this] { drop(QStringLiteral("does not read its answers")); });
    connect(m_socket, &RigctlSocket::readable, this, &RigctlSession::readInput);
    connect(m_socket, &RigctlSocket::taken, this, &RigctlSession::answersTaken);
    connect(m_socket, &RigctlSocket::closed, this, [this] {
        end(QString());
        deleteLater();
    });
}

RigctlSession::~RigctlSession() = default;

QString RigctlSession::peer() const
{
    return m_socket->peer();
}

void RigctlSession::readInput()
{
    if (m_finished)
        return;
    if (m_socket->read(m_input, MaxPendingInput - m_input.size()) > 0)
        m_lastInput.restart();
    serve();
}

void RigctlSession::serve()
{
    while (!m_finished && !m_waiting && !m_held) {
        if (!m_lineOpen && !startLine())
            break;
        const RigctlConversation::Outcome outcome = m_conversation.next(m_answers);
        m_socket->write(m_answers);
        m_answers.resize(0);
        switch (outcome) {
        case RigctlConversation::Outcome::LineDone:
            m_lineOpen = false;
            break;
        case RigctlConversation::Outcome::Answered:
            break;
        case RigctlConversation::Outcome::Waiting:
            askRadio();
            break;
        case RigctlConversation::Outcome::Quit:
            closeWhenAnswered();
            return;
        }
        if (m_socket->unsent() > FlushSize)
            m_socket->flush();
        m_held = m_socket->unsent() > MaxUnreadOutput;
    }
    if (m_finished)
        return;
    m_socket->flush();
    if (m_held && !m_stall->isActive())
        m_stall->start();
    // What has been read into lines goes; what is left is at most part of a line, or what waits
    // behind a command that waits for the radio.
    if (m_inputStart > 0) {
        m_input.remove(0, m_inputStart);
        m_inputStart = 0;
    }
    if (!m_socket->inputEnded())
        m_socket->setReading(!m_held && m_input.size() < MaxPendingInput);
    else if (!m_waiting && !m_lineOpen && !m_held)
        closeWhenAnswered();
}

void RigctlSession::answersTaken()
{
    if (!m_held)
        return;
    m_stall->start();
    // Serving goes on once half of what was left has been taken, not after every few bytes.
    if (m_socket->unsent() > MaxUnreadOutput / 2)
        return;
    m_held = false;
    m_stall->stop();
    serve();
}

// Takes the next whole line out of the input; false when there is none yet.
bool RigctlSession::startLine()
{
    const qsizetype end = m_input.indexOf('\n', m_inputStart);
    const qsizetype length = (end < 0 ? m_input.size() : end) - m_inputStart;
    if (length > MaxLineLength) {
        drop(QStringLiteral("line longer than %1 bytes").arg(MaxLineLength));
        return false;
    }
    // A client that has sent all it will may leave its last line without a line end.
    if (end < 0 && (!m_socket->inputEnded() || length == 0))
        return false;
    m_line.resize(length);
    std::memcpy(m_line.data(), m_input.constData() + m_inputStart, size_t(length));
    m_inputStart += end < 0 ? length : length + 1;
    m_conversation.startLine(m_line);
    m_lineOpen = true;
    return true;
}

void RigctlSession::askRadio()
{
    m_waiting = true;
    m_asking = true;
    QPointer<RigctlSession> self(this);
    // The radio may answer at once, from inside askRadio(): serve() is then still running and
    // goes on by itself.
    m_conversation.askRadio([self](RadioBackend::Result result) {
        if (!self || self->m_finished)
            return;
        self->m_waiting = false;
        self->m_conversation.radioAnswered(result, self->m_answers);
        self->m_socket->write(self->m_answers);
        self->m_answers.resize(0);
        if (!self->m_asking)
            self->serve();
    });
    m_asking = false;
}

void RigctlSession::closeWhenAnswered()
{
    m_finished = true;
    emit finished(QString());
    m_socket->closeWhenSent();
}

void RigctlSession::drop(const QString& reason)
{
    if (m_finished) {
        // Already ending, but its answers are not taken: no longer waited for.
        m_socket->abort();
        return;
    }
    m_finished = true;
    emit finished(reason);
    m_socket->abort();
}

void RigctlSession::end(const QString& reason)
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(reason);
}
