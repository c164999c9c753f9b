// SPDX-License-Identifier: GPL-3.0-or-later
// The PC's scan in the receiver window: the scanner on the window's link and the squelch of its
// audio, its panel from the Tools menu, its stops as rows of the listening log with their
// recordings, and what it does told in the status bar.

#include "receiver/TfrmReceiver.h"

#include "audio/AudioChannel.h"
#include "bookmarks/BookmarkList.h"
#include "frequency/FrequencyText.h"
#include "listening/RestRecorder.h"
#include "memory/MemoryTable.h"
#include "memory/window/TfrmMemories.h"
#include "platform/application/Guard.h"
#include "platform/widgets/WindowDoor.h"
#include "scan/ScanLockouts.h"
#include "scan/ScanListFile.h"
#include "scan/ScanLogRow.h"
#include "scan/ScanPriority.h"
#include "scan/ScanSettings.h"
#include "scan/ScanSquelch.h"
#include "scan/Scanner.h"
#include "scan/window/TfrmScan.h"

void TfrmReceiver::createScan()
{
    m_scanLockouts = std::make_unique<ScanLockouts>();
    auto* squelch = new AudioSquelch(m_audio.get(), this);
    m_scanner = new Scanner(link, squelch, this);
    m_scanner->setObjectName(QStringLiteral("scanner"));
    m_scanner->setLockouts(m_scanLockouts.get());
    restoreScan();
    connect(m_audio.get(), &AudioChannel::recordingStarted, m_scanner, &Scanner::takeRecording);
    connect(m_scanner, &Scanner::activeChanged, m_rests, &RestRecorder::setScanning);
    connect(m_scanner, &Scanner::stopEnded, m_rests, [this](const ScanStop& stop) { m_rests->takeRow(listeningRow(stop)); });
    connect(m_scanner, &Scanner::activeChanged, this, [this](bool active) {
        if (active)
            sbReceiverPanel3->setText(QStringLiteral(" Scanning %1 ").arg(m_scanner->listName()));
    });
    connect(m_scanner, &Scanner::stoppedAt, this, [this](const ScanStop& stop) {
        sbReceiverPanel3->setText(
            QStringLiteral(" Scan stopped at %1 MHz %2").arg(megahertzText(stop.channel.hertz), stop.channel.name));
    });
    connect(m_scanner, &Scanner::stopEnded, this,
            [this] { sbReceiverPanel3->setText(QStringLiteral(" Scanning %1 ").arg(m_scanner->listName())); });
    connect(m_scanner, &Scanner::paused, this,
            [this](const QString& why) { sbReceiverPanel3->setText(u' ' + why + u' '); });
    // A scan a client could not start is told here too: the panel may be closed.
    connect(m_scanner, &Scanner::problem, this, [this](const QString& why) { sbReceiverPanel3->setText(u' ' + why + u' '); });
    connect(m_scanner, &Scanner::ended, this, [this](const QString& why) {
        sbReceiverPanel3->setText(why.isEmpty() ? QStringLiteral(" Scan ended ") : u' ' + why + u' ');
    });

    auto* mnuScan = new QAction(QStringLiteral("&Scan…"), this);
    mnuScan->setObjectName(QStringLiteral("mnuScan"));
    mnuScan->setStatusTip(QStringLiteral("Scan bookmarks, memory channels and bands from the PC"));
    mnuTools->addAction(mnuScan);
    connect(mnuScan, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuScanClick));
}

void TfrmReceiver::restoreScan()
{
    // As the panel left them: the times, the priority channel and the list a client's scan starts.
    // What no longer reads (a list deleted, a tag no bookmark has now) is left out quietly.
    const ScanSettings settings = ScanSettings::read();
    m_scanner->setTiming(settings.timing);
    QString problem;
    if (!settings.priority.isEmpty())
        m_scanner->setPriority(ScanPriority::parse(settings.priority, &problem));
    if (settings.list.isEmpty())
        return;
    if (const std::optional<ChosenScanList> chosen =
            chooseScanList(settings.list, ScanListFile::load().lists, ScanMaterialNow(), &problem))
        m_scanner->choose(chosen->list.name, chosen->channels);
}

void TfrmReceiver::mnuScanClick()
{
    TfrmScan* panel = openWindow(m_scanPanel, this, [this] {
        return new TfrmScan(m_scanner, [this] { return ScanMaterialNow(); }, this);
    });
    panel->listNames();
}

ScanMaterial TfrmReceiver::ScanMaterialNow() const
{
    ScanMaterial material;
    if (link->isOpen() && link->found()) {
        if (const std::optional<TReceiverMode> mode = link->mode())
            material.tuned = ScanChannel{link->fullFrequency(), mode, QStringLiteral("priority")};
    }
    if (m_bookmarks)
        material.bookmarks = m_bookmarks->bookmarks();
    // The memory channels as last read in their window.
    if (m_memories) {
        for (int number = 1; number <= 99; ++number) {
            const MemoryChannel& channel = m_memories->table()->channel(number);
            if (channel.radioKnown && channel.radio)
                material.memoryChannels.append({channel.radio->hertz, channel.radio->mode, channel.name});
        }
    }
    return material;
}

Scanner* TfrmReceiver::Scan() const
{
    return m_scanner;
}
