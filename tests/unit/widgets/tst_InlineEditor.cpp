// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/InlineEditor.h"
#include "platform/widgets/WidgetStyle.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// A small window: a button that had the focus, the editor laid over it, another button.
class TestInlineEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithTheTextSelected();
    void enterSubmitsAndStaysOpen();
    void finishHandsTheFocusBack();
    void escapeCancels();
    void focusElsewhereCancels();
    void ownContextMenuKeepsItOpen();
    void invalidMarkLastsUntilAnEdit();

private:
    // Parent of the other three widgets, so deleting it deletes them too.
    QWidget* m_window = nullptr;
    QPushButton* m_owner = nullptr;
    QPushButton* m_other = nullptr;
    InlineEditor* m_editor = nullptr;
};

void TestInlineEditor::init()
{
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_owner = new QPushButton(QStringLiteral("owner"), m_window);
    m_other = new QPushButton(QStringLiteral("other"), m_window);
    layout->addWidget(m_owner);
    layout->addWidget(m_other);
    // A child of the window but not part of its layout, so opening and closing it does not shift
    // the buttons.
    m_editor = new InlineEditor(m_window);
    m_window->show();
    // Focus is given only in an active window, and nearly every test here depends on it.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // The editor has to find the focus somewhere when it opens, so that the tests can see it go
    // back there.
    m_owner->setFocus();
    QVERIFY(m_editor->isHidden());
}

void TestInlineEditor::cleanup()
{
    delete m_window;
}

void TestInlineEditor::opensWithTheTextSelected()
{
    m_editor->open(QStringLiteral("0145.500.0"));
    QVERIFY(m_editor->isVisible());
    QVERIFY(m_editor->hasFocus());
    QCOMPARE(m_editor->selectedText(), QStringLiteral("0145.500.0"));
    // With everything selected, the first key typed replaces the old text; otherwise the result
    // would hold both.
    QTest::keyClicks(m_editor, QStringLiteral("433.92"));
    QCOMPARE(m_editor->text(), QStringLiteral("433.92"));
}

// Submitting only reports the text. The editor stays open until finish(), Escape or a loss of
// focus closes it, so its user can refuse the entry.
void TestInlineEditor::enterSubmitsAndStaysOpen()
{
    QSignalSpy submitted(m_editor, &InlineEditor::submitted);
    QSignalSpy cancelled(m_editor, &InlineEditor::cancelled);
    m_editor->open(QString());
    QTest::keyClicks(m_editor, QStringLiteral("27500k"));
    // Return is the main key and Enter the one on the keypad; each submits once.
    QTest::keyClick(m_editor, Qt::Key_Return);
    QTest::keyClick(m_editor, Qt::Key_Enter);
    QCOMPARE(submitted.size(), 2);
    QCOMPARE(submitted.first().first().toString(), QStringLiteral("27500k"));
    QVERIFY(m_editor->isVisible());
    QCOMPARE(cancelled.size(), 0);
}

void TestInlineEditor::finishHandsTheFocusBack()
{
    QSignalSpy cancelled(m_editor, &InlineEditor::cancelled);
    m_editor->open(QStringLiteral("1"));
    // Hiding a focused widget takes its focus away, and that must not be mistaken for the operator
    // leaving, so no cancelled signal may follow.
    m_editor->finish();
    QVERIFY(m_editor->isHidden());
    QVERIFY(m_owner->hasFocus());
    QCOMPARE(cancelled.size(), 0);
    m_editor->finish(); // closing a closed editor does nothing
    QCOMPARE(cancelled.size(), 0);
}

void TestInlineEditor::escapeCancels()
{
    QSignalSpy submitted(m_editor, &InlineEditor::submitted);
    QSignalSpy cancelled(m_editor, &InlineEditor::cancelled);
    m_editor->open(QStringLiteral("1"));
    QTest::keyClick(m_editor, Qt::Key_Escape);
    QVERIFY(m_editor->isHidden());
    QVERIFY(m_owner->hasFocus());
    // Exactly one: closing on Escape also loses the focus, which would cancel by itself, so the
    // two must not both report.
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(submitted.size(), 0);
}

void TestInlineEditor::focusElsewhereCancels()
{
    QSignalSpy cancelled(m_editor, &InlineEditor::cancelled);
    m_editor->open(QStringLiteral("1"));
    // Leaving the editor for another widget closes it like Escape, except that the focus stays
    // where it went.
    m_other->setFocus(Qt::MouseFocusReason);
    QVERIFY(m_editor->isHidden());
    QVERIFY(m_other->hasFocus()); // where the operator went, not back to the owner
    QCOMPARE(cancelled.size(), 1);
}

void TestInlineEditor::ownContextMenuKeepsItOpen()
{
    QSignalSpy cancelled(m_editor, &InlineEditor::cancelled);
    m_editor->open(QStringLiteral("1"));
    // A popup such as the context menu takes the focus with this reason. The event is sent by
    // hand, so the real focus does not move and only the editor's reaction to the reason is
    // tested.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(m_editor, &popup);
    // Switching to another window must not throw the entry away either.
    QFocusEvent otherWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m_editor, &otherWindow);
    QVERIFY(m_editor->isVisible());
    QCOMPARE(cancelled.size(), 0);
}

void TestInlineEditor::invalidMarkLastsUntilAnEdit()
{
    m_editor->open(QStringLiteral("14.5.5"));
    // Taken before the mark is set, to check later that the usual background is restored.
    const QColor plain = m_editor->palette().color(QPalette::Base);
    // The mark shows in three places that have to agree: isInvalid(), the "invalid" property and
    // the palette's base colour.
    m_editor->setInvalid(true);
    QVERIFY(m_editor->property("invalid").toBool());
    QCOMPARE(m_editor->palette().color(QPalette::Base), QColor(WidgetStyle::Editor::InvalidBase));
    // Changed by code, the mark stays; typed, it goes.
    m_editor->setText(QStringLiteral("14.5.6"));
    QVERIFY(m_editor->isInvalid());
    // Goes through the key handling, so it counts as an edit by the operator, unlike the setText()
    // above.
    QTest::keyClick(m_editor, Qt::Key_Backspace);
    QVERIFY(!m_editor->isInvalid());
    QCOMPARE(m_editor->palette().color(QPalette::Base), plain);
    // Opened again, the editor starts unmarked.
    m_editor->setInvalid(true);
    // The mark is set again first, so this shows that open() clears it without any typing.
    m_editor->open(QString());
    QVERIFY(!m_editor->isInvalid());
}

QTEST_MAIN(TestInlineEditor)
#include "tst_InlineEditor.moc"
