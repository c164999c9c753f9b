// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sound input and recording commands, on a private PulseAudio: the inputs listed by
// description with "None", the choice captured and remembered across runs.

#include "audio/AudioChannel.h"
#include "receiver/TfrmReceiver.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/PrivatePulseAudio.h"

#include "tests/fixtures/ReceiverProbe.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

// Starts the receiver window twice against one private sound server. The first window picks an
// input and turns recording on; the second must come up capturing, with both menu entries checked.
// initTestCase removes the settings file and starts the server, and where no server runs its skip
// covers the whole class. The inner block destroys the first window before the second is built.
// The test emits aboutToShow by hand, so the input list is read without the menu being opened.
QStringList choices(QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

} // namespace

class tst_AudioMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inputIsChosenAndRemembered();

private:
    // Lives as long as the test object, so the server outlasts both windows that capture from it.
    std::unique_ptr<PrivatePulseAudio> m_pulse;
};

void tst_AudioMenu::initTestCase()
{
    // Each run starts with nothing chosen.
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar/HKEY_CURRENT_USER.reg"));
    m_pulse = std::make_unique<PrivatePulseAudio>();
    if (!m_pulse->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private sound server: %1").arg(m_pulse->why())));
}

void tst_AudioMenu::inputIsChosenAndRemembered()
{
    // Built before either window, so that it also records what they report while starting.
    MessageRecorder messages;
    {
        TfrmReceiver receiver;
        auto* inputs = receiver.findChild<QMenu*>(QStringLiteral("mnuAudioInput"));
        QVERIFY(inputs);
        emit inputs->aboutToShow();
        // Compares the whole list: one more input, or "None" in another place, fails here.
        QCOMPARE(choices(inputs), (QStringList{QStringLiteral("None"), QStringLiteral("Receiver-line")}));
        // Nothing is opened until an input is chosen.
        QVERIFY(ReceiverProbe::menuChoice(inputs, QStringLiteral("None"))->isChecked());
        QVERIFY(!receiver.Audio()->isCapturing());

        ReceiverProbe::menuChoice(inputs, QStringLiteral("Receiver-line"))->trigger();
        // Capture starts some time after the choice, so it is polled for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(receiver.Audio()->isCapturing(), 20000);
        auto* record = receiver.findChild<QAction*>(QStringLiteral("mnuRecord"));
        QVERIFY(record && !record->isChecked());
        record->trigger();
        QVERIFY(receiver.Audio()->recorder()->isOn());
    }
    TfrmReceiver again;
    QTRY_VERIFY_WITH_TIMEOUT(again.Audio()->isCapturing(), 20000);
    auto* inputs = again.findChild<QMenu*>(QStringLiteral("mnuAudioInput"));
    emit inputs->aboutToShow();
    QVERIFY(ReceiverProbe::menuChoice(inputs, QStringLiteral("Receiver-line"))->isChecked());
    QVERIFY(again.findChild<QAction*>(QStringLiteral("mnuRecord"))->isChecked());
    QVERIFY(again.Audio()->recorder()->isOn());
    QCOMPARE(messages.messages, QStringList{});
    QCOMPARE(messages.errors, QStringList{});
}

QTEST_MAIN(tst_AudioMenu)
#include "tst_AudioMenu.moc"
