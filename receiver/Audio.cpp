// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver's audio in the window: the Tools menu's sound input ("None" or one of the
// machine's inputs by its description) and the recording of every opening of the squelch, both
// remembered; what goes wrong with them is told in the messages panel.

#include "receiver/TfrmReceiver.h"

#include "audio/AudioCapture.h"
#include "audio/AudioChannel.h"
#include "audio/AudioInputs.h"
#include "formats/ModeText.h"
#include "link/ReceiverLink.h"
#include "platform/application/Guard.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "settings/SettingsKeys.h"

#include <QActionGroup>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>

namespace {

const QString AudioKey = SettingsKeys::audio();

struct AudioSettings
{
    QString input; // a description or id; empty: "None"
    bool record = false;
    QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::MusicLocation))
                         .filePath(QStringLiteral("Vexar Recordings"));
};

AudioSettings readAudio()
{
    AudioSettings settings;
    Registry registry(RootKey::CurrentUser);
    if (!registry.keyExists(AudioKey) || !registry.openKeyReadOnly(AudioKey))
        return settings;
    // A value that cannot be read keeps its default: nothing opened, nothing recorded.
    try {
        settings.input = registry.readString(QStringLiteral("Input"));
    } catch (const RegistryReadError&) {
    }
    try {
        settings.record = registry.readInteger(QStringLiteral("Record")) == 1;
    } catch (const RegistryReadError&) {
    }
    try {
        const QString folder = registry.readString(QStringLiteral("RecordingsFolder"));
        if (!folder.isEmpty())
            settings.folder = folder;
    } catch (const RegistryReadError&) {
    }
    return settings;
}

void writeAudio(const AudioSettings& settings)
{
    Registry registry(RootKey::CurrentUser);
    registry.openKey(AudioKey, true);
    registry.writeString(QStringLiteral("Input"), settings.input);
    registry.writeInteger(QStringLiteral("Record"), settings.record ? 1 : 0);
    registry.writeString(QStringLiteral("RecordingsFolder"), settings.folder);
    registry.closeKey();
}

} // namespace

void TfrmReceiver::createAudio()
{
    m_audio = std::make_unique<AudioChannel>([this] {
        const auto mode = link->mode();
        return RecordingSubject{QDateTime::currentDateTime(), link->fullFrequency(),
                                mode ? ModeText::name(*mode) : QString()};
    });
    connect(m_audio.get(), &AudioChannel::problem, this, [this](const QString& message) {
        sbReceiverPanel3->setText(QLatin1Char(' ') + message + QLatin1Char(' '));
    });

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

    const AudioSettings settings = readAudio();
    m_audio->setInput(settings.input);
    mnuRecord->setChecked(settings.record);
    if (settings.record)
        m_audio->recorder()->setSettings({settings.folder, RecordingFormat::Flac, {}});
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
    AudioSettings settings = readAudio();
    settings.input = name;
    writeAudio(settings);
}

void TfrmReceiver::mnuRecordClick()
{
    AudioSettings settings = readAudio();
    settings.record = mnuRecord->isChecked();
    m_audio->recorder()->setSettings({settings.record ? settings.folder : QString(), RecordingFormat::Flac, {}});
    writeAudio(settings);
}
