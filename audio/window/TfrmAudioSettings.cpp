// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/window/TfrmAudioSettings.h"

#include "platform/application/Guard.h"

#include <QFileDialog>

#include <algorithm>
#include <iterator>

namespace {

// The line list's items, in order.
constexpr SquelchLine::Line Lines[] = {SquelchLine::Line::Cts, SquelchLine::Line::Dsr, SquelchLine::Line::Dcd,
                                       SquelchLine::Line::Ri};

constexpr qint64 BytesPerMiB = 1024 * 1024;

} // namespace

TfrmAudioSettings::TfrmAudioSettings(const AudioSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_given(settings)
{
    setupUi(this);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // enableSquelchSource looks at this button alone, so its toggling is the one change to follow.
    connect(rbSquelchLevel, &QAbstractButton::toggled, this, &TfrmAudioSettings::enableSquelchSource);
    // The squelch closes at or below where it opens, so that it cannot chatter.
    connect(spinSquelchOpen, &QDoubleSpinBox::valueChanged, spinSquelchClose, &QDoubleSpinBox::setMaximum);
    connect(btnRecordingsFolder, &QAbstractButton::clicked, this,
            guardedSlot(this, &TfrmAudioSettings::btnRecordingsFolderClick));
    showSettings(settings);
}

void TfrmAudioSettings::showSettings(const AudioSettings& settings)
{
    spinSquelchOpen->setValue(settings.squelch.openDb);
    // Set before the closing level's value, which the spin box would otherwise cut to its old
    // maximum. The connected signal is not enough: it stays silent when the opening level already
    // had this value.
    spinSquelchClose->setMaximum(settings.squelch.openDb);
    spinSquelchClose->setValue(settings.squelch.closeDb);
    spinSquelchHang->setValue(settings.squelch.hangMs);
    const SquelchLine line = settings.squelchLine.value_or(SquelchLine{});
    // The position in Lines is the position in the list, so both must keep the same order: Dcd is
    // item 2 in each.
    comboSquelchLine->setCurrentIndex(int(std::find(std::begin(Lines), std::end(Lines), line.line) - std::begin(Lines)));
    cbSquelchLineLow->setChecked(line.openWhenLow);
    (settings.squelchLine ? rbSquelchLine : rbSquelchLevel)->setChecked(true);
    // Called directly, as toggled is not emitted when the button already was in the wanted state.
    enableSquelchSource();
    spinS9Level->setValue(settings.s9Db);
    comboRecordingFormat->setCurrentIndex(settings.recording.format == RecordingFormat::Wav ? 1 : 0);
    edRecordingsFolder->setText(settings.recording.folder);
    spinRecordingsMaxMiB->setValue(int(settings.recording.limits.maxBytes / BytesPerMiB));
    spinRecordingsMaxDays->setValue(settings.recording.limits.maxAgeDays);
}

AudioSettings TfrmAudioSettings::settings() const
{
    // Starting from the settings given keeps what the dialog has no control for.
    AudioSettings settings = m_given;
    // The squelch levels are taken even when a modem line is chosen, so they are not lost by
    // switching the source. The closing level is held to the opening one here too.
    settings.squelch = {spinSquelchOpen->value(), std::min(spinSquelchClose->value(), spinSquelchOpen->value()),
                        spinSquelchHang->value()};
    // The clamp guards the array: with no item selected the index is -1, which becomes 0, Cts.
    // With the level chosen instead, the line is cleared, and that absence is what showSettings
    // reads as "from the level".
    if (rbSquelchLine->isChecked())
        settings.squelchLine = SquelchLine{Lines[std::clamp(comboSquelchLine->currentIndex(), 0, 3)],
                                           cbSquelchLineLow->isChecked()};
    else
        settings.squelchLine.reset();
    settings.s9Db = spinS9Level->value();
    // Item 1 is WAV and whatever else is selected counts as FLAC, matching showSettings.
    settings.recording.format = comboRecordingFormat->currentIndex() == 1 ? RecordingFormat::Wav : RecordingFormat::Flac;
    // An empty folder would turn recording off: the one given stays instead.
    const QString folder = edRecordingsFolder->text().trimmed();
    if (!folder.isEmpty())
        settings.recording.folder = folder;
    // BytesPerMiB is 64-bit, which makes the product 64-bit: 4096 MiB is 4,294,967,296 bytes, more
    // than an int holds.
    settings.recording.limits = {spinRecordingsMaxMiB->value() * BytesPerMiB, spinRecordingsMaxDays->value()};
    return settings;
}

void TfrmAudioSettings::enableSquelchSource()
{
    // One flag drives both groups, so exactly one of them can be edited at a time.
    const bool level = rbSquelchLevel->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(spinSquelchOpen), static_cast<QWidget*>(spinSquelchClose),
                             static_cast<QWidget*>(spinSquelchHang), static_cast<QWidget*>(lblSquelchOpen),
                             static_cast<QWidget*>(lblSquelchClose), static_cast<QWidget*>(lblSquelchHang)})
        control->setEnabled(level);
    for (QWidget* control : {static_cast<QWidget*>(comboSquelchLine), static_cast<QWidget*>(cbSquelchLineLow),
                             static_cast<QWidget*>(lblSquelchLine)})
        control->setEnabled(!level);
}

void TfrmAudioSettings::btnRecordingsFolderClick()
{
    // A cancelled dialog returns an empty string, and the folder already shown then stays.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("The recordings folder"),
                                                             edRecordingsFolder->text());
    if (!folder.isEmpty())
        edRecordingsFolder->setText(folder);
}
