// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Audio Settings: the values chosen in the dialog reach the window's audio at once, are
// kept in the settings file, and are back, in the audio and in the dialog, at the next start.

#include "audio/AudioChannel.h"
#include "audio/window/TfrmAudioSettings.h"
#include "platform/widgets/Led.h"
#include "receiver/TfrmReceiver.h"
#include "tests/fixtures/MessageRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Works the real settings dialog through the window's menu command and reads the results from the
// window's audio, from the settings file and from a second window. init removes the file before
// each case, so the cases begin with default settings. useDialog carries the control flow: it
// queues the edits, opens the dialog, and the edits run inside the dialog's own event loop.
// control finds the widgets by object name, so the names used here must stay equal to those in the
// dialog.
QString hive()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/HKEY_CURRENT_USER.reg");
}

// The settings file as saved; empty while there is none.
QByteArray savedHive()
{
    QFile file(hive());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks the widget up by type and object name together. findChild gives null when either differs,
// and the callers use the result unchecked.
template <typename T>
T* control(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

// Opens the dialog from the window's menu, lets edit work on it, and presses the button.
void useDialog(TfrmReceiver& window, const std::function<void(QWidget*)>& edit,
               QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok)
{
    // Tells a dialog that was really worked on from one that never opened or had another name; in
    // both of those cases it stays false and the check at the end fails.
    bool seen = false;
    // Queued before the menu command, because triggering it does not return while the modal dialog
    // is open. The zero timer then fires in the dialog's event loop, where the dialog is the
    // active modal widget.
    QTimer::singleShot(0, &window, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("frmAudioSettings"))
            return;
        seen = true;
        // The edits come first, as pressing the button ends the dialog.
        edit(dialog);
        control<QDialogButtonBox>(dialog, "buttonBox")->button(button)->click();
    });
    window.findChild<QAction*>(QStringLiteral("mnuAudioSettings"))->trigger();
    QVERIFY(seen);
}

} // namespace

class tst_AudioSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void levelSettingsReachTheAudioAndComeBack();
    void squelchLineTakesOverAndLightsTheLight();
    void cancelChangesNothing();
};

void tst_AudioSettingsDialog::init()
{
    QFile::remove(hive());
}

void tst_AudioSettingsDialog::levelSettingsReachTheAudioAndComeBack()
{
    MessageRecorder messages;
    {
        TfrmReceiver window;
        useDialog(window, [](QWidget* dialog) {
            control<QDoubleSpinBox>(dialog, "spinSquelchOpen")->setValue(-35.5);
            control<QDoubleSpinBox>(dialog, "spinSquelchClose")->setValue(-41.0);
            control<QSpinBox>(dialog, "spinSquelchHang")->setValue(1200);
            control<QDoubleSpinBox>(dialog, "spinS9Level")->setValue(-27.5);
            control<QComboBox>(dialog, "comboRecordingFormat")->setCurrentText(QStringLiteral("WAV"));
            control<QLineEdit>(dialog, "edRecordingsFolder")->setText(QStringLiteral("/srv/radio"));
            control<QSpinBox>(dialog, "spinRecordingsMaxMiB")->setValue(500);
            control<QSpinBox>(dialog, "spinRecordingsMaxDays")->setValue(30);
        });
        AudioChannel* audio = window.Audio();
        // The three numbers are the opening level, the closing level and the hang, in the order of
        // the dialog's fields.
        QCOMPARE(audio->squelch(), (SquelchSettings{-35.5, -41.0, 1200}));
        QCOMPARE(audio->s9Level(), -27.5);
        // Recording is off until the menu turns it on; then it takes the folder and format.
        QVERIFY(!audio->recorder()->isOn());
        window.findChild<QAction*>(QStringLiteral("mnuRecord"))->trigger();
        // The dialog's 500 MiB reach the recorder as bytes: 500 * 1024 * 1024 = 524,288,000. The
        // LL suffix makes the product 64 bits wide; a 32-bit int would overflow from 2048 MiB on.
        QCOMPARE(audio->recorder()->settings(),
                 (RecordingSettings{QStringLiteral("/srv/radio"), RecordingFormat::Wav, {500LL * 1024 * 1024, 30}}));
        window.close();
    }
    const QByteArray saved = savedHive();
    // One text value holds opening level, closing level and hang, joined by colons. Numbers are
    // written in their shortest form, so -41.0 is stored as -41.
    QVERIFY2(saved.contains("\"Squelch\"=\"-35.5:-41:1200\""), saved.constData());
    // The stored name is lower case, while the dialog's list shows "WAV".
    QVERIFY2(saved.contains("\"RecordingFormat\"=\"wav\""), saved.constData());

    TfrmReceiver again;
    QCOMPARE(again.Audio()->squelch(), (SquelchSettings{-35.5, -41.0, 1200}));
    QCOMPARE(again.Audio()->s9Level(), -27.5);
    QCOMPARE(again.Audio()->recorder()->settings().format, RecordingFormat::Wav);
    // A failed check in here returns from the lambda alone, so useDialog still presses OK and the
    // modal dialog does not stay open.
    useDialog(again, [](QWidget* dialog) {
        QCOMPARE(control<QDoubleSpinBox>(dialog, "spinSquelchOpen")->value(), -35.5);
        QCOMPARE(control<QSpinBox>(dialog, "spinSquelchHang")->value(), 1200);
        QCOMPARE(control<QComboBox>(dialog, "comboRecordingFormat")->currentText(), QStringLiteral("WAV"));
        QCOMPARE(control<QLineEdit>(dialog, "edRecordingsFolder")->text(), QStringLiteral("/srv/radio"));
        QCOMPARE(control<QSpinBox>(dialog, "spinRecordingsMaxDays")->value(), 30);
        // No modem line was chosen, so the level is the active choice and the list of lines is
        // disabled.
        QVERIFY(control<QRadioButton>(dialog, "rbSquelchLevel")->isChecked());
        QVERIFY(!control<QComboBox>(dialog, "comboSquelchLine")->isEnabled());
    });
    again.close();
    QCOMPARE(messages.messages, QStringList{});
    QCOMPARE(messages.errors, QStringList{});
}

// A modem line instead of the level: the light shows without a sound input, and the level comes
// back when the line is given up.
void tst_AudioSettingsDialog::squelchLineTakesOverAndLightsTheLight()
{
    TfrmReceiver window;
    // A child widget counts as visible only while its window is shown; without this the light
    // could never pass the visibility check below.
    window.show();
    auto* light = window.findChild<Led*>(QStringLiteral("ledSquelch"));
    QVERIFY(light && !light->isVisible());
    useDialog(window, [](QWidget* dialog) {
        control<QRadioButton>(dialog, "rbSquelchLine")->setChecked(true);
        // The level fields are disabled as soon as the line is chosen, before OK is pressed.
        QVERIFY(!control<QDoubleSpinBox>(dialog, "spinSquelchOpen")->isEnabled());
        control<QComboBox>(dialog, "comboSquelchLine")->setCurrentText(QStringLiteral("CTS"));
        control<QCheckBox>(dialog, "cbSquelchLineLow")->setChecked(true);
    });
    // The second member is the "low" check box, set to true in the dialog above.
    QCOMPARE(window.Audio()->squelchLine(), (SquelchLine{SquelchLine::Line::Cts, true}));
    QVERIFY(light->isVisible());
    // The port is closed: a line that cannot be read counts as closed.
    QVERIFY(!light->isLit());
    window.close();

    TfrmReceiver again;
    QCOMPARE(again.Audio()->squelchLine(), (SquelchLine{SquelchLine::Line::Cts, true}));
    useDialog(again, [](QWidget* dialog) {
        QVERIFY(control<QRadioButton>(dialog, "rbSquelchLine")->isChecked());
        QCOMPARE(control<QComboBox>(dialog, "comboSquelchLine")->currentText(), QStringLiteral("CTS"));
        QVERIFY(control<QCheckBox>(dialog, "cbSquelchLineLow")->isChecked());
        // The checks above see the stored line first; only then does this go back to the level,
        // which OK applies.
        control<QRadioButton>(dialog, "rbSquelchLevel")->setChecked(true);
    });
    // The line is optional: an empty value means that the level decides.
    QCOMPARE(again.Audio()->squelchLine(), std::nullopt);
    again.close();
}

void tst_AudioSettingsDialog::cancelChangesNothing()
{
    TfrmReceiver window;
    useDialog(
        window, [](QWidget* dialog) { control<QDoubleSpinBox>(dialog, "spinSquelchOpen")->setValue(-10.0); },
        QDialogButtonBox::Cancel);
    // A default-constructed SquelchSettings is what a window without stored settings uses, so the
    // -10.0 typed before Cancel must not show.
    QCOMPARE(window.Audio()->squelch(), SquelchSettings{});
    window.close();
    // Read after closing, so a write made on close would be caught too. The quotes on both sides
    // match this value name alone and not a longer one that begins the same way. With no file the
    // text is empty and the check holds.
    QVERIFY(!savedHive().contains("\"Squelch\""));
}

QTEST_MAIN(tst_AudioSettingsDialog)
#include "tst_AudioSettingsDialog.moc"
