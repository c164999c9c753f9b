// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/RemoteScan.h"

#include "frequency/FrequencyText.h"
#include "scan/ChosenScan.h"
#include "scan/Scanner.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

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
    return {};
}

} // namespace

RemoteScan::RemoteScan(QObject* parent)
    : QObject(parent)
{
}

void RemoteScan::setScanner(Scanner* scanner, CurrentList currentList, Material material)
{
    if (m_scanner)
        disconnect(m_scanner, nullptr, this, nullptr);
    m_scanner = scanner;
    m_currentList = std::move(currentList);
    m_material = std::move(material);
    m_said.clear();
    if (scanner) {
        connect(scanner, &Scanner::stateChanged, this, &RemoteScan::changed);
        connect(scanner, &Scanner::channelTuned, this, &RemoteScan::changed);
        connect(scanner, &Scanner::stoppedAt, this, &RemoteScan::changed);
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
        {QStringLiteral("list"), m_scanner->isActive() ? m_scanner->listName() : m_currentList()},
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
        QString problem;
        const std::optional<ChosenScan> chosen = chooseScan(m_currentList(), m_material(), &problem);
        if (!chosen) {
            say(QStringLiteral("No scan: %1").arg(problem));
            return m_said;
        }
        m_said.clear();
        // A scan that cannot start says why through the scanner's problem, to every browser.
        m_scanner->start(chosen->list.name, chosen->channels);
        return {};
    }
    if (!m_scanner->isActive())
        return QStringLiteral("no scan is running");
    switch (action) {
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
