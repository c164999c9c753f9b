// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/window/TfrmScan.h"

#include "frequency/FrequencyText.h"
#include "platform/application/Guard.h"
#include "scan/ChosenScan.h"
#include "scan/ScanListFile.h"
#include "scan/Scanner.h"

#include <QSet>

namespace {

QString channelText(const ScanChannel& channel)
{
    const QString frequency = QStringLiteral("%1 MHz").arg(megahertzText(channel.hertz));
    return channel.name.isEmpty() ? frequency : QStringLiteral("%1 (%2)").arg(frequency, channel.name);
}

} // namespace

TfrmScan::TfrmScan(Scanner* scanner, std::function<ScanMaterial()> material, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_scanner(scanner),
      m_material(std::move(material))
{
    setupUi(this);
    const ScanTiming& timing = scanner->timing();
    sbScanSettle->setValue(timing.settleMs);
    sbScanWindow->setValue(timing.windowMs);
    sbScanResume->setValue(timing.resumeMs);
    for (QSpinBox* box : {sbScanSettle, sbScanWindow, sbScanResume})
        connect(box, &QSpinBox::valueChanged, this, &TfrmScan::takeTiming);
    connect(btnScanStart, &QPushButton::clicked, this, guardedSlot(this, &TfrmScan::btnScanStartClick));
    connect(btnScanStop, &QPushButton::clicked, scanner, &Scanner::stop);
    connect(btnScanSkip, &QPushButton::clicked, scanner, &Scanner::skip);
    connect(btnScanHold, &QPushButton::clicked, this, &TfrmScan::btnScanHoldClick);
    connect(btnScanLockOut, &QPushButton::clicked, scanner, &Scanner::lockOut);
    connect(btnScanLockOutForGood, &QPushButton::clicked, scanner, &Scanner::lockOutForGood);
    connect(scanner, &Scanner::stateChanged, this, &TfrmScan::showState);
    connect(scanner, &Scanner::channelTuned, this, &TfrmScan::showState);
    connect(scanner, &Scanner::problem, this, [this](const QString& message) {
        m_said = message;
        showState();
    });
    connect(scanner, &Scanner::ended, this, [this](const QString& why) {
        m_said = why;
        showState();
    });
    listNames();
    showState();
}

void TfrmScan::listNames()
{
    const QString typed = cbScanList->currentText();
    QStringList names;
    for (const ScanList& list : ScanListFile::load().lists)
        names.append(list.name);
    QSet<QString> tags;
    for (const Bookmark& bookmark : m_material().bookmarks) {
        for (const QString& tag : bookmark.tags)
            tags.insert(tag);
    }
    QStringList sortedTags(tags.begin(), tags.end());
    sortedTags.sort(Qt::CaseInsensitive);
    for (const QString& tag : std::as_const(sortedTags)) {
        if (!names.contains(tag, Qt::CaseInsensitive))
            names.append(tag);
    }
    cbScanList->clear();
    cbScanList->addItems(names);
    cbScanList->setCurrentText(typed.isEmpty() && !names.isEmpty() ? names.first() : typed);
}

void TfrmScan::btnScanStartClick()
{
    QString problem;
    const std::optional<ChosenScan> chosen = chooseScan(cbScanList->currentText(), m_material(), &problem);
    if (!chosen) {
        m_said = QStringLiteral("No scan: %1").arg(problem);
        showState();
        return;
    }
    m_said.clear();
    m_scanner->start(chosen->list.name, chosen->channels);
    showState();
}

QString TfrmScan::chosenList() const
{
    return cbScanList->currentText();
}

void TfrmScan::btnScanHoldClick()
{
    if (m_scanner->state() == Scanner::State::Held || m_scanner->state() == Scanner::State::Paused)
        m_scanner->resume();
    else
        m_scanner->hold();
}

void TfrmScan::takeTiming()
{
    ScanTiming timing = m_scanner->timing();
    timing.settleMs = sbScanSettle->value();
    timing.windowMs = sbScanWindow->value();
    timing.resumeMs = sbScanResume->value();
    m_scanner->setTiming(timing);
}

void TfrmScan::showState()
{
    const Scanner::State state = m_scanner->state();
    const std::optional<ScanChannel> channel = m_scanner->channel();
    const QString at = channel ? channelText(*channel) : QString();
    switch (state) {
    case Scanner::State::Idle:
        lblScanState->setText(m_said.isEmpty() ? QStringLiteral("Not scanning") : m_said);
        break;
    case Scanner::State::Sweeping:
        lblScanState->setText(QStringLiteral("Scanning %1: %2").arg(m_scanner->listName(), at));
        break;
    case Scanner::State::Stopped:
        lblScanState->setText(QStringLiteral("Stopped at %1").arg(at));
        break;
    case Scanner::State::Held:
        lblScanState->setText(QStringLiteral("Held at %1").arg(at));
        break;
    case Scanner::State::Paused:
        lblScanState->setText(QStringLiteral("%1; Resume goes on").arg(m_scanner->pauseReason()));
        break;
    }
    const bool active = state != Scanner::State::Idle;
    btnScanStop->setEnabled(active);
    btnScanSkip->setEnabled(active);
    btnScanLockOut->setEnabled(active);
    btnScanLockOutForGood->setEnabled(active);
    btnScanHold->setEnabled(active);
    const QString hold = state == Scanner::State::Held || state == Scanner::State::Paused ? QStringLiteral("&Resume")
                                                                                          : QStringLiteral("&Hold");
    if (btnScanHold->text() != hold) {
        // A new text brings its own mnemonic in place of the form's shortcut: the key stays F7.
        const QKeySequence key = btnScanHold->shortcut();
        btnScanHold->setText(hold);
        btnScanHold->setShortcut(key);
    }
}
