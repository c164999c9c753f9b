// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioSettings.h"

#include "audio/SignalStrength.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "settings/SettingsKeys.h"

#include <QDir>
#include <QStandardPaths>

#include <cmath>

namespace {

// Keeps the audio settings in one key under the current user's root. read() starts from the
// defaults and replaces them value by value, so one bad entry does not cost the others. write()
// stores the whole set, and recorderSettings() turns the record flag into a folder or an empty
// one.
const QString AudioKey = SettingsKeys::audio();

const QString InputValue = QStringLiteral("Input");
const QString SquelchValue = QStringLiteral("Squelch");
const QString SquelchLineValue = QStringLiteral("SquelchLine");
const QString S9Value = QStringLiteral("S9Level");
const QString RecordValue = QStringLiteral("Record");
const QString FolderValue = QStringLiteral("RecordingsFolder");
const QString FormatValue = QStringLiteral("RecordingFormat");
const QString MaxMiBValue = QStringLiteral("RecordingsMaxMiB");
const QString MaxDaysValue = QStringLiteral("RecordingsMaxDays");

// 64 bits wide so that the products are too: 4096 MiB is 4294967296 bytes, more than 32 bits hold.
constexpr qint64 BytesPerMiB = 1024 * 1024;

// A value that is missing or cannot be read leaves the setting as it was.
template <typename Read>
void readValue(Read read)
{
    // Only a read error is swallowed here; any other exception leaves read().
    try {
        read();
    } catch (const RegistryReadError&) {
    }
}

} // namespace

AudioSettings::AudioSettings()
    : s9Db(SignalStrength::DefaultS9Db)
{
    recording.folder = QDir(QStandardPaths::writableLocation(QStandardPaths::MusicLocation))
                           .filePath(QStringLiteral("Vexar Recordings"));
}

AudioSettings AudioSettings::read()
{
    AudioSettings settings;
    Registry registry(RootKey::CurrentUser);
    if (!registry.keyExists(AudioKey) || !registry.openKeyReadOnly(AudioKey))
        return settings;
    readValue([&] { settings.input = registry.readString(InputValue); });
    readValue([&] {
        if (const auto squelch = SquelchSettings::parse(registry.readString(SquelchValue), nullptr))
            settings.squelch = *squelch;
    });
    readValue([&] { settings.squelchLine = SquelchLine::parse(registry.readString(SquelchLineValue)); });
    readValue([&] {
        bool ok = false;
        const double db = registry.readString(S9Value).toDouble(&ok);
        // Both ends of the range pass. "-73.5" is taken, while "12", "-130" and "inf" keep the
        // default.
        if (ok && std::isfinite(db) && db <= 0 && db >= -120)
            settings.s9Db = db;
    });
    // Any number but 1 means off.
    readValue([&] { settings.record = registry.readInteger(RecordValue) == 1; });
    readValue([&] {
        const QString folder = registry.readString(FolderValue);
        if (!folder.isEmpty())
            settings.recording.folder = folder;
    });
    readValue([&] {
        // Any other text leaves the default format, with no error.
        if (registry.readString(FormatValue).compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0)
            settings.recording.format = RecordingFormat::Wav;
    });
    // A negative number is raised to 0 before it is scaled; 500 becomes 524288000 bytes.
    readValue([&] { settings.recording.limits.maxBytes = qMax(0, registry.readInteger(MaxMiBValue)) * BytesPerMiB; });
    readValue([&] { settings.recording.limits.maxAgeDays = qMax(0, registry.readInteger(MaxDaysValue)); });
    return settings;
}

void AudioSettings::write() const
{
    Registry registry(RootKey::CurrentUser);
    registry.openKey(AudioKey, true);
    registry.writeString(InputValue, input);
    registry.writeString(SquelchValue, squelch.text());
    // No line is written as an empty text rather than skipped, so that a line stored earlier does
    // not come back.
    registry.writeString(SquelchLineValue, squelchLine ? squelchLine->text() : QString());
    // QString::number() keeps six significant digits by default, so -73.1234567 is stored as
    // -73.1235.
    registry.writeString(S9Value, QString::number(s9Db));
    registry.writeInteger(RecordValue, record ? 1 : 0);
    registry.writeString(FolderValue, recording.folder);
    registry.writeString(FormatValue,
                         recording.format == RecordingFormat::Wav ? QStringLiteral("wav") : QStringLiteral("flac"));
    // Whole MiB only: a limit of 1.5 MiB is read back as 1 MiB, and one below 1 MiB as 0.
    registry.writeInteger(MaxMiBValue, qint32(recording.limits.maxBytes / BytesPerMiB));
    registry.writeInteger(MaxDaysValue, recording.limits.maxAgeDays);
    registry.closeKey();
}

RecordingSettings AudioSettings::recorderSettings() const
{
    // Cleared in a copy, so the remembered folder survives while recording is off.
    RecordingSettings settings = recording;
    if (!record)
        settings.folder.clear();
    return settings;
}
