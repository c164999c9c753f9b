// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/RemoteScan.h"

#include "frequency/FrequencyText.h"
#include "scan/Scanner.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Joins the scanner to the browsers: state() renders what the scanner is doing as one JSON
// message, and obey() turns a browser's scan action into a call on it. The scanner's signals are
// funnelled into changed(), which carries no data, so a receiver calls state() for the current
// picture. What the scanner last said is kept in m_said, so that each later state() can repeat it.
// The scanner is not owned, and both methods first check that it still exists.
QJsonValue channelOf(const std::optional<ScanChannel>& channel)
{
    if (!channel)
        return QJsonValue();
    return QJsonObject{
        {QStringLiteral("hertz"), double(channel->hertz)},
        {QStringLiteral("frequency"), megahertzText(channel->hertz)},
        {QStringLiteral("name"), channel->name},
    };
}

QString stateName(Scanner::State state)
{
    switch (state) {
    case Scanner::State::Idle:
        return QStringLiteral("idle");
    case Scanner::State::Sweeping:
        return QStringLiteral("sweeping");
    case Scanner::State::Stopped:
        return QStringLiteral("stopped");
    case Scanner::State::Held:
        return QStringLiteral("held");
    case Scanner::State::Paused:
        return QStringLiteral("paused");
    }
    // Reached only by a value outside the enumerators; with no default case the compiler can warn
    // about a state left out.
    return {};
}

} // namespace

RemoteScan::RemoteScan(QObject* parent)
    : QObject(parent)
{
}

void RemoteScan::setScanner(Scanner* scanner)
{
    // Without this a replaced scanner that lives on would still report here. A scanner destroyed
    // meanwhile has cleared the QPointer, and its connections went with it.
    if (m_scanner)
        disconnect(m_scanner, nullptr, this, nullptr);
    m_scanner = scanner;
    m_said.clear();
    if (scanner) {
        connect(scanner, &Scanner::stateChanged, this, &RemoteScan::changed);
        connect(scanner, &Scanner::channelTuned, this, &RemoteScan::changed);
        connect(scanner, &Scanner::stoppedAt, this, &RemoteScan::changed);
        // Only becoming active clears the text, so the reason a scan ended stays in the state
        // until the next start.
        connect(scanner, &Scanner::activeChanged, this, [this](bool active) {
            if (active)
                m_said.clear();
            emit changed();
        });
        for (auto said : {&Scanner::paused, &Scanner::ended, &Scanner::problem})
            connect(scanner, said, this, &RemoteScan::say);
    }
    emit changed();
}

void RemoteScan::say(const QString& message)
{
    m_said = message;
    emit changed();
}

QByteArray RemoteScan::state() const
{
    if (!m_scanner)
        return {};
    const std::optional<ScanStop> stop = m_scanner->currentStop();
    const QJsonObject object{
        {QStringLiteral("type"), QStringLiteral("scan")},
        {QStringLiteral("active"), m_scanner->isActive()},
        {QStringLiteral("state"), stateName(m_scanner->state())},
        {QStringLiteral("list"), m_scanner->isActive() ? m_scanner->listName() : m_scanner->chosenList()},
        {QStringLiteral("channel"), channelOf(m_scanner->isActive() ? m_scanner->channel() : std::nullopt)},
        {QStringLiteral("stoppedAt"), channelOf(stop ? std::optional<ScanChannel>(stop->channel) : std::nullopt)},
        {QStringLiteral("message"), m_said},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString RemoteScan::obey(RemoteCommand::ScanAction action)
{
    if (!m_scanner)
        return QStringLiteral("no scan in this run of Vexar");
    if (action == RemoteCommand::ScanAction::Start) {
        if (m_scanner->isActive())
            return QStringLiteral("the scan is running already");
        // Cleared before the attempt, so that the text returned on failure is from this attempt
        // and not left over from an earlier one: problem reaches say(), which fills m_said again.
        m_said.clear();
        // The list the program has chosen, as a rigctld client's start takes it. One that cannot
        // start says why through the scanner's problem, to every browser; to this one too.
        if (!m_scanner->startChosen())
            return m_said;
        return {};
    }
    if (!m_scanner->isActive())
        return QStringLiteral("no scan is running");
    switch (action) {
    // Start has returned above; the case is here to keep the switch complete.
    case RemoteCommand::ScanAction::Start:
        break;
    case RemoteCommand::ScanAction::Stop:
        m_scanner->stop();
        break;
    case RemoteCommand::ScanAction::Skip:
        m_scanner->skip();
        break;
    case RemoteCommand::ScanAction::LockOut:
        m_scanner->lockOut();
        break;
    }
    return {};
}
