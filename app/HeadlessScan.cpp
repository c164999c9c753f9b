// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HeadlessScan.h"

#include "app/HeadlessRadio.h"
#include "audio/AudioCapture.h"
#include "audio/AudioChannel.h"
#include "frequency/FrequencyText.h"
#include "listening/RestRecorder.h"
#include "scan/ScanListFile.h"
#include "scan/ScanLockouts.h"
#include "scan/ScanLogRow.h"
#include "scan/ScanSquelch.h"
#include "scan/Scanner.h"

namespace {

// Runs a scan list without a window: it joins a Scanner to the link, the audio's squelch and the
// lockouts, and turns the scanner's signals into log lines and listening-log rows. prepare() picks
// the list and has to succeed before start() is called. start() only notes that a scan is wanted;
// tryStart() launches it once the radio is found and the squelch is available, and runs again
// whenever the audio capture starts.
QString channelText(const ScanChannel& channel)
{
    const QString frequency = QStringLiteral("%1 MHz").arg(megahertzText(channel.hertz));
    return channel.name.isEmpty() ? frequency : QStringLiteral("%1 (%2)").arg(frequency, channel.name);
}

} // namespace

// The squelch has to be declared before the scanner in the class, since the scanner is built from
// it. The link, the audio and the rest recorder belong to the caller.
HeadlessScan::HeadlessScan(ReceiverLink* link, AudioChannel* audio, RestRecorder* rests, const ScanOptions& options,
                           QObject* parent)
    : QObject(parent),
      m_link(link),
      m_audio(audio),
      m_options(options),
      m_squelch(new AudioSquelch(audio, this)),
      m_lockouts(new ScanLockouts),
      m_scanner(new Scanner(link, m_squelch, this))
{
    m_scanner->setTiming(options.timing);
    m_scanner->setPriority(options.priority);
    m_scanner->setLockouts(m_lockouts);
    connect(m_scanner, &Scanner::activeChanged, rests, &RestRecorder::setScanning);
    connect(audio, &AudioChannel::recordingStarted, m_scanner, &Scanner::takeRecording);
    // Started here or by a rigctld client.
    connect(m_scanner, &Scanner::activeChanged, this, [this](bool active) {
        if (active)
            logLine(QStringLiteral("scanning %1: %2 channels").arg(m_scanner->listName()).arg(m_scanner->channels().size()));
    });
    connect(m_scanner, &Scanner::stoppedAt, this, [](const ScanStop& stop) {
        logLine(QStringLiteral("scan stopped at %1%2")
                    .arg(channelText(stop.channel), stop.priority ? QStringLiteral(", the priority channel") : QString()));
    });
    // The rest recorder is the context, as the lambda uses it: the connection ends when the
    // recorder is destroyed. A stop of 12300 ms is logged as 12.3 s.
    connect(m_scanner, &Scanner::stopEnded, rests, [rests](const ScanStop& stop) {
        logLine(QStringLiteral("scan goes on after %1 s at %2 MHz")
                    .arg(double(stop.ms) / 1000.0, 0, 'f', 1)
                    .arg(megahertzText(stop.channel.hertz)));
        rests->takeRow(listeningRow(stop));
    });
    connect(m_scanner, &Scanner::paused, this, [](const QString& why) { logLine(why); });
    connect(m_scanner, &Scanner::problem, this, [](const QString& why) { logLine(QStringLiteral("error: %1").arg(why)); });
    connect(m_scanner, &Scanner::ended, this, [](const QString& why) {
        // An empty reason is a plain stop; any other text is logged as an error.
        logLine(why.isEmpty() ? QStringLiteral("scan stopped") : QStringLiteral("error: %1").arg(why));
    });
    // The audio may come up after start() was called, so each start of the capture gives a waiting
    // scan another try.
    connect(audio->capture(), &AudioCapture::started, this, &HeadlessScan::tryStart);
}

HeadlessScan::~HeadlessScan()
{
    // Made without a parent, unlike the squelch and the scanner, so Qt does not delete it.
    delete m_lockouts;
}

bool HeadlessScan::prepare(const QList<Bookmark>& bookmarks)
{
    const ScanListFile::Loaded saved = ScanListFile::load();
    // Trouble in the saved lists or lockouts is logged but does not end the run; only a list that
    // cannot be chosen does.
    if (!saved.report.isEmpty())
        logLine(QStringLiteral("error: %1").arg(saved.report));
    if (!m_lockouts->loadReport().isEmpty())
        logLine(QStringLiteral("error: %1").arg(m_lockouts->loadReport()));
    // The memory channels are read by the window; headless mode has none to scan.
    const ScanMaterial material{bookmarks, {}, std::nullopt};
    QString problem;
    const std::optional<ChosenScanList> chosen = chooseScanList(m_options.list, saved.lists, material, &problem);
    if (!chosen) {
        logLine(QStringLiteral("error: no scan: %1").arg(problem));
        return false;
    }
    // Kept for tryStart(), which may run long after this returns.
    m_list = chosen->list;
    m_channels = chosen->channels;
    // What a rigctld client's scan starts, again after a stop.
    m_scanner->choose(m_list.name, m_channels);
    return true;
}

void HeadlessScan::start()
{
    m_wanted = true;
    tryStart();
}

void HeadlessScan::tryStart()
{
    // Returns without a word when no scan is wanted, when one already runs, perhaps started by a
    // rigctld client, or when the radio has not been found.
    if (!m_wanted || m_scanner->isActive() || !m_link->found())
        return;
    // The wish stays set here, so the next start of the capture tries again.
    if (!m_squelch->isAvailable()) {
        logLine(QStringLiteral("the scan waits for the receiver's audio"));
        return;
    }
    // Cleared before starting, so that a capture that restarts later does not bring back a scan
    // that has been stopped.
    m_wanted = false;
    m_scanner->start(m_list.name, m_channels);
}
