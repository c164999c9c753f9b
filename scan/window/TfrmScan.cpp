// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/window/TfrmScan.h"

#include "frequency/FrequencyText.h"
#include "platform/application/Guard.h"
#include "platform/application/Errors.h"
#include "scan/ScanListFile.h"
#include "scan/ScanPriority.h"
#include "scan/ScanSettings.h"
#include "scan/Scanner.h"

#include <QSet>

namespace {

// Puts the scanner's controls and state in a window, and keeps its choices in the settings. The
// boxes and buttons hand their values to the scanner, and remember() writes back what the scanner
// then holds, not what was typed. The scanner's signals come back to showState(), which builds the
// whole display anew from the scanner's state and from m_said, the last message. Scan lists are
// read from their file each time they are needed, and put together with the bookmarks and the
// tuned channel that m_material() gives at that moment.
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
    sbScanPriorityEvery->setValue(timing.priorityEveryMs);
    if (const std::optional<ScanChannel> priority = scanner->priority())
        edScanPriority->setText(ScanPriority::text(*priority));
    // Connected only after the four boxes are filled: takeTiming() reads them all, so an earlier
    // signal would hand the scanner, and the settings, the form's own values for the boxes not yet
    // set.
    for (QSpinBox* box : {sbScanSettle, sbScanWindow, sbScanResume, sbScanPriorityEvery})
        connect(box, &QSpinBox::valueChanged, this, &TfrmScan::takeTiming);
    connect(edScanPriority, &QLineEdit::editingFinished, this, &TfrmScan::takePriority);
    connect(btnScanPriorityHere, &QPushButton::clicked, this, &TfrmScan::btnScanPriorityHereClick);
    connect(btnScanSave, &QPushButton::clicked, this, guardedSlot(this, &TfrmScan::btnScanSaveClick));
    connect(edScanListName, &QLineEdit::returnPressed, btnScanSave, &QPushButton::click);
    connect(btnScanStart, &QPushButton::clicked, this, guardedSlot(this, &TfrmScan::btnScanStartClick));
    connect(btnScanStop, &QPushButton::clicked, scanner, &Scanner::stop);
    connect(btnScanSkip, &QPushButton::clicked, scanner, &Scanner::skip);
    connect(btnScanHold, &QPushButton::clicked, this, &TfrmScan::btnScanHoldClick);
    connect(btnScanLockOut, &QPushButton::clicked, scanner, &Scanner::lockOut);
    connect(btnScanLockOutForGood, &QPushButton::clicked, scanner, &Scanner::lockOutForGood);
    connect(scanner, &Scanner::stateChanged, this, &TfrmScan::showState);
    connect(scanner, &Scanner::channelTuned, this, &TfrmScan::showState);
    // A scan started anywhere (here, or by a network client) puts what was said before behind it.
    connect(scanner, &Scanner::activeChanged, this, [this](bool active) {
        // Only the start clears the message. At the end ended() follows activeChanged(false) and
        // sets the reason, or an empty text when the scan was asked to stop.
        if (active)
            say(QString());
    });
    connect(scanner, &Scanner::problem, this, &TfrmScan::say);
    connect(scanner, &Scanner::ended, this, &TfrmScan::say);
    listNames();
    // The name may be one the box does not offer; the box is editable, so it is shown all the
    // same.
    if (!scanner->chosenList().isEmpty())
        cbScanList->setCurrentText(scanner->chosenList());
    // A list picked from the box, or typed and left, is the one a client's scan starts.
    connect(cbScanList, &QComboBox::activated, this, guardedSlot(this, &TfrmScan::chooseTyped));
    connect(cbScanList->lineEdit(), &QLineEdit::editingFinished, this, guardedSlot(this, &TfrmScan::chooseTyped));
    showState();
}

TfrmScan::~TfrmScan()
{
    // A box losing the focus as the panel goes ends its editing: that must not reach a panel
    // already half taken down.
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits)
        disconnect(edit, nullptr, this, nullptr);
}

void TfrmScan::listNames()
{
    // Clearing the box below also empties its text, so what was typed is kept and put back at the
    // end.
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
        // A tag is offered unless a name already there differs from it at most in case: beside a
        // saved list "Airband" the tag "airband" is left out. Tags added before count too, so
        // "Air" and "air" give one entry.
        if (!names.contains(tag, Qt::CaseInsensitive))
            names.append(tag);
    }
    cbScanList->clear();
    cbScanList->addItems(names);
    // The first name is only a start for an empty box; typed text is kept even when no entry
    // matches it.
    cbScanList->setCurrentText(typed.isEmpty() && !names.isEmpty() ? names.first() : typed);
}

void TfrmScan::btnScanStartClick()
{
    QString problem;
    const std::optional<ChosenScanList> chosen =
        chooseScanList(cbScanList->currentText(), ScanListFile::load().lists, m_material(), &problem);
    if (!chosen) {
        say(QStringLiteral("No scan: %1").arg(problem));
        return;
    }
    // Cleared before the start: a refusal comes through problem() while start() runs, and clearing
    // later would wipe it out.
    m_said.clear();
    m_scanner->start(chosen->list.name, chosen->channels);
    // Done after a refusal too, since start() makes the list the chosen one before it checks the
    // radio and the squelch.
    remember();
    showState();
}

void TfrmScan::chooseTyped()
{
    // Quietly: what is wrong with the list is said when it is started.
    QString problem;
    const std::optional<ChosenScanList> chosen =
        chooseScanList(cbScanList->currentText(), ScanListFile::load().lists, m_material(), &problem);
    // Leaving the box without changing the list ends its editing too; the same name then writes no
    // settings.
    if (!chosen || chosen->list.name == m_scanner->chosenList())
        return;
    m_scanner->choose(chosen->list.name, chosen->channels);
    remember();
}

void TfrmScan::btnScanSaveClick()
{
    const ScanListFile::Loaded saved = ScanListFile::load();
    // Saving rewrites the file: lines it could not read would be lost.
    if (!saved.report.isEmpty()) {
        say(QStringLiteral("Not saved: mend the scan lists' file first; %1").arg(saved.report));
        return;
    }
    if (const std::optional<QString> problem = listNameProblem(edScanListName->text(), saved.lists)) {
        say(QStringLiteral("Not saved: %1").arg(*problem));
        return;
    }
    QString problem;
    // The list in the box is what gets saved: its sources are stored under the new name, and the
    // list they came from stays as it is.
    const std::optional<ScanList> list = findScanList(cbScanList->currentText(), saved.lists, m_material(), &problem);
    if (!list) {
        say(QStringLiteral("Not saved: %1").arg(problem));
        return;
    }
    const QString name = edScanListName->text().trimmed();
    // Added to a copy, and the panel is changed only once the file is written, so a failed save
    // leaves the name typed for another try.
    QList<ScanList> lists = saved.lists;
    lists.append({name, list->sources});
    try {
        ScanListFile::save(lists);
    } catch (const Error& error) {
        say(QStringLiteral("Not saved: %1").arg(error.message()));
        return;
    }
    edScanListName->clear();
    listNames();
    cbScanList->setCurrentText(name);
    // Text set by the program raises neither of the box's signals connected here, so the new list
    // is made the chosen one by hand.
    chooseTyped();
    say(QStringLiteral("Saved the scan list '%1'").arg(name));
}

void TfrmScan::btnScanPriorityHereClick()
{
    const std::optional<ScanChannel> tuned = m_material().tuned;
    if (!tuned) {
        say(QStringLiteral("No priority channel: the radio's frequency is not known"));
        return;
    }
    edScanPriority->setText(ScanPriority::text(*tuned));
    // setText() does not end the editing, so the text is taken here as if it had been typed and
    // left.
    takePriority();
}

void TfrmScan::takePriority()
{
    const QString text = edScanPriority->text().trimmed();
    if (text.isEmpty()) {
        m_scanner->setPriority(std::nullopt);
    } else {
        QString problem;
        const std::optional<ScanChannel> channel = ScanPriority::parse(text, &problem);
        if (!channel) {
            // The scanner keeps the priority channel it had, and the text stays in the box to be
            // mended.
            say(QStringLiteral("The priority channel %1").arg(problem));
            return;
        }
        m_scanner->setPriority(channel);
    }
    // Both complaints about the priority channel hold these words, so a good or empty entry clears
    // them, while a message about something else stays.
    if (m_said.contains(QLatin1String("priority channel")))
        say(QString());
    remember();
}

void TfrmScan::btnScanHoldClick()
{
    // The same two states in which showState() labels the button Resume, so that a press does what
    // the button says.
    if (m_scanner->state() == Scanner::State::Held || m_scanner->state() == Scanner::State::Paused)
        m_scanner->resume();
    else
        m_scanner->hold();
}

// Any one box changing hands over all four times and writes the settings again, also during a
// scan.
void TfrmScan::takeTiming()
{
    ScanTiming timing = m_scanner->timing();
    timing.settleMs = sbScanSettle->value();
    timing.windowMs = sbScanWindow->value();
    timing.resumeMs = sbScanResume->value();
    timing.priorityEveryMs = sbScanPriorityEvery->value();
    m_scanner->setTiming(timing);
    remember();
}

void TfrmScan::say(const QString& message)
{
    m_said = message;
    showState();
}

void TfrmScan::remember()
{
    ScanSettings settings;
    settings.timing = m_scanner->timing();
    // Taken from the scanner, so text that could not be read as a channel does not reach the
    // settings; with no priority channel the text stays empty.
    if (const std::optional<ScanChannel> priority = m_scanner->priority())
        settings.priority = ScanPriority::text(*priority);
    settings.list = m_scanner->chosenList();
    try {
        settings.write();
    } catch (const Error& error) {
        // say() only shows the message and does not come back here, so a failing write is tried
        // once for each change.
        say(QStringLiteral("The scan's settings were not saved: %1").arg(error.message()));
    }
}

void TfrmScan::showState()
{
    const Scanner::State state = m_scanner->state();
    // start() reports Sweeping before it tunes, so for a moment this is empty or the last scan's
    // channel; channelTuned then brings the right one.
    const std::optional<ScanChannel> channel = m_scanner->channel();
    const QString at = channel ? channelText(*channel) : QString();
    switch (state) {
    case Scanner::State::Idle:
        // While idle the message takes the place of the state, so the reason a scan ended or was
        // refused stays to be read.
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
        // The reason is a whole sentence already: "Scan paused: the memory channels are being read
        // or written; Resume goes on".
        lblScanState->setText(QStringLiteral("%1; Resume goes on").arg(m_scanner->pauseReason()));
        break;
    }
    const bool active = state != Scanner::State::Idle;
    // Said during a scan (a list saved, a lockout not kept): under what the scan is doing.
    if (active && !m_said.isEmpty())
        lblScanState->setText(lblScanState->text() + u'\n' + m_said);
    btnScanStop->setEnabled(active);
    btnScanSkip->setEnabled(active);
    btnScanLockOut->setEnabled(active);
    btnScanLockOutForGood->setEnabled(active);
    btnScanHold->setEnabled(active);
    const QString hold = state == Scanner::State::Held || state == Scanner::State::Paused ? QStringLiteral("&Resume")
                                                                                          : QStringLiteral("&Hold");
    // This runs for each channel tuned, several times a second, so the button is touched only when
    // its text has to change.
    if (btnScanHold->text() != hold) {
        // A new text brings its own mnemonic in place of the form's shortcut: the key stays F7.
        const QKeySequence key = btnScanHold->shortcut();
        btnScanHold->setText(hold);
        btnScanHold->setShortcut(key);
    }
}
