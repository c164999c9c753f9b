// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver's audio in the window: the Tools menu's sound input ("None" or one of the
// machine's inputs by its description), the recording of every opening of the squelch and the
// audio settings (squelch, S9, recordings), all remembered; the level meter and squelch light;
// the recordings linked to the listening log's rests. What goes wrong with them is told in the
// messages panel.

#include "receiver/TfrmReceiver.h"

#include "audio/AudioCapture.h"
#include "audio/AudioChannel.h"
#include "audio/AudioInputs.h"
#include "audio/AudioSettings.h"
#include "audio/SerialModemLines.h"
#include "audio/window/TfrmAudioSettings.h"
#include "formats/ModeText.h"
#include "link/ReceiverLink.h"
#include "listening/RestRecorder.h"
#include "platform/application/Guard.h"
#include "scan/Scanner.h"

#include <QActionGroup>
#include <QDateTime>
#include <QMenu>

void TfrmReceiver::createAudio()
{
    m_audio = std::make_unique<AudioChannel>([this] {
        const auto mode = link->mode();
        // While the PC scans, the link learns the channel only once it is read back at the stop.
        const bool scanning = m_scanner && m_scanner->isActive() && m_scanner->channel();
        return RecordingSubject{QDateTime::currentDateTime(),
                                scanning ? m_scanner->channel()->hertz : link->fullFrequency(),
                                mode ? ModeText::name(*mode) : QString()};
    });
    connect(m_audio.get(), &AudioChannel::problem, this, [this](const QString& message) {
        sbReceiverPanel3->setText(QLatin1Char(' ') + message + QLatin1Char(' '));
    });
    connect(m_audio.get(), &AudioChannel::levelChanged, ledLevel, &LevelMeter::setLevel);
    connect(m_audio.get(), &AudioChannel::squelchChanged, ledSquelch, &Led::setLit);
    // A recording belongs to the rest it was made in: the listening log's row links to it.
    connect(m_audio.get(), &AudioChannel::recordingStarted, m_rests, &RestRecorder::takeRecording);

    mnuAudioInput = new QMenu(QStringLiteral("Sound &Input"), this);
    mnuAudioInput->setObjectName(QStringLiteral("mnuAudioInput"));
    mnuTools->addMenu(mnuAudioInput);
    // The machine's inputs change while the program runs: they are listed as the menu opens, and
    // the sound server is not asked before then.
    connect(mnuAudioInput, &QMenu::aboutToShow, this, [this] { runGuarded([this] { ListAudioInputs(true); }); });
    ListAudioInputs(false);
    mnuRecord = new QAction(QStringLiteral("&Record Every Opening"), this);
    mnuRecord->setObjectName(QStringLiteral("mnuRecord"));
    mnuRecord->setCheckable(true);
    mnuTools->addAction(mnuRecord);
    connect(mnuRecord, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuRecordClick));

    auto* mnuAudioSettings = new QAction(QStringLiteral("&Audio Settings..."), this);
    mnuAudioSettings->setObjectName(QStringLiteral("mnuAudioSettings"));
    mnuTools->addAction(mnuAudioSettings);
    connect(mnuAudioSettings, &QAction::triggered, this, guardedSlot(this, &TfrmReceiver::mnuAudioSettingsClick));

    const AudioSettings settings = AudioSettings::read();
    ApplyAudioSettings(settings);
    m_audio->setInput(settings.input);
    ShowAudioLights();
    mnuRecord->setChecked(settings.record);
}

// Everything but the input, which is chosen on its own.
void TfrmReceiver::ApplyAudioSettings(const AudioSettings& settings)
{
    m_audio->setSquelch(settings.squelch);
    if (settings.squelchLine) {
        if (m_audio->squelchLine() != settings.squelchLine)
            m_audio->setSquelchLine(std::make_unique<SerialModemLines>(link->port()), *settings.squelchLine);
    } else {
        m_audio->clearSquelchLine();
    }
    m_audio->setS9Level(settings.s9Db);
    m_audio->recorder()->setSettings(settings.recorderSettings());
}

void TfrmReceiver::mnuAudioSettingsClick()
{
    TfrmAudioSettings dialog(AudioSettings::read(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const AudioSettings settings = dialog.settings();
    settings.write();
    ApplyAudioSettings(settings);
    ShowAudioLights();
}

AudioChannel* TfrmReceiver::Audio() const
{
    return m_audio.get();
}

void TfrmReceiver::ListAudioInputs(bool askSoundServer)
{
    mnuAudioInput->clear();
    auto* choices = new QActionGroup(mnuAudioInput);
    const QString chosen = m_audio->capture()->input();
    auto addChoice = [&](const QString& description, const QString& name) {
        QAction* choice = mnuAudioInput->addAction(description);
        choice->setCheckable(true);
        choice->setChecked(name == chosen || (!chosen.isEmpty() && description == chosen));
        choices->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, name] { runGuarded([&] { ChooseAudioInput(name); }); });
    };
    addChoice(AudioInputs::noneName(), QString());
    if (!askSoundServer)
        return;
    for (const QAudioDevice& input : AudioInputs::available())
        addChoice(input.description(), input.description());
}

void TfrmReceiver::ChooseAudioInput(const QString& name)
{
    m_audio->setInput(name);
    ShowAudioLights();
    AudioSettings settings = AudioSettings::read();
    settings.input = name;
    settings.write();
}

// The meter and the squelch light say nothing until there is something to hear; a squelch
// line lights the light without an input.
void TfrmReceiver::ShowAudioLights()
{
    const bool chosen = !m_audio->capture()->input().isEmpty();
    ledLevel->setVisible(chosen);
    ledSquelch->setVisible(chosen || m_audio->squelchLine());
    ledSquelch->setLit(m_audio->isSquelchOpen());
}

void TfrmReceiver::mnuRecordClick()
{
    AudioSettings settings = AudioSettings::read();
    settings.record = mnuRecord->isChecked();
    m_audio->recorder()->setSettings(settings.recorderSettings());
    settings.write();
}
