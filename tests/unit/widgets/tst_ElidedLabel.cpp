// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ElidedLabel.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace {

// Asks the label for its tooltip as resting the pointer on it does; the tooltip's text, or empty.
QString tooltipOf(ElidedLabel& label)
{
    QToolTip::hideText();
    // Sent directly, the event needs neither a real pointer nor the hover delay, and the label has
    // handled it when sendEvent() returns.
    QHelpEvent ask(QEvent::ToolTip, QPoint(4, 4), label.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&label, &ask);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// Sets texts that do and do not fit a label of fixed size and compares what it shows, what it
// keeps as its text and what its tooltip says; then checks how far a layout may squeeze it.
class TestElidedLabel : public QObject
{
    Q_OBJECT

private slots:
    void shownText_data();
    void shownText();
    void givesWayInALayout();
};

void TestElidedLabel::shownText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elided");
    QTest::newRow("fits") << "Radio Ready" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("too long") << "Select the operating mode.  AM for use with a spectrum analyzer  on the audio" << true;
    // Without a space to break at, the cut has to fall inside the word.
    QTest::newRow("one long word") << "/home/operator/.config/vexar/HKEY_LOCAL_MACHINE.reg" << true;
}

void TestElidedLabel::shownText()
{
    QFETCH(QString, text);
    QFETCH(bool, elided);
    ElidedLabel label;
    // The frame takes part of the 150 pixels, so the text has to be fitted to contentsRect(), not
    // to the whole width.
    label.setFrameShape(QFrame::Panel);
    label.setFrameShadow(QFrame::Sunken);
    label.resize(150, 20);
    label.setText(text);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    // Eliding affects only what is painted; text() still returns the full string.
    QCOMPARE(label.text(), text);
    QCOMPARE(label.isElided(), elided);
    const QString shown = label.shownText();
    QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= label.contentsRect().width());
    if (elided) {
        // U+2026 is the ellipsis, a single character, which is why chopped(1) is enough to take it
        // off below.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // Cut at the end: what shows is the start of the text.
        QVERIFY(text.startsWith(shown.chopped(1)));
        QCOMPARE(tooltipOf(label), text);
    } else {
        QCOMPARE(shown, text);
        // A text that shows in full needs no tooltip.
        QCOMPARE(tooltipOf(label), QString());
    }
}

void TestElidedLabel::givesWayInALayout()
{
    ElidedLabel label;
    label.setText(QStringLiteral("A status text much longer than any panel of the status bar could hold"));
    // The width must not follow the long text, or the label would force its window wide; the
    // height must still be that of an ordinary QLabel.
    QVERIFY(label.minimumSizeHint().width() < 20);
    QCOMPARE(label.minimumSizeHint().height(), QLabel(label.text()).minimumSizeHint().height());
}

QTEST_MAIN(TestElidedLabel)
#include "tst_ElidedLabel.moc"
