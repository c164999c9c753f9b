// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message boxes: the standard icon for their kind, a width that leaves the title
// whole beside a window manager's buttons, long words (paths) never broken, and a long list kept
// within the screen.

#include "platform/application/MessageBoxes.h"
#include "platform/application/Messages.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void sizedToTheirText_data();
    void sizedToTheirText();
    void longListInItsDetails();
};

void TestMessageBoxes::sizedToTheirText_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    QTest::newRow("short message") << int(QMessageBox::Information) << "Port: 3 error"
                                   << "";
    // One line that the box once cut to the width of its title, under a window manager and
    // offscreen alike: "Help available from the manu".
    QTest::newRow("one line of text") << int(QMessageBox::Information)
                                      << "Help available from the manual page: man vexar"
                                      << "";
    QTest::newRow("a summary longer than a reading line")
        << int(QMessageBox::Information)
        << "gqrx-in.csv: 7 rows left out, which the radio cannot take; 12 bookmarks added, 3 listed already, "
           "from a file of 22 rows"
        << "Line 3: unknown mode 'DV': 145000000; D-STAR; DV; 10000; Untagged\n"
           "Line 9: 14288500 Hz is outside the receiver's bands (25 to 999.9999 MHz, 1025 to 1999.9999 MHz): "
           "14288500; Lab tone; USB; 2700; Untagged";
    QTest::newRow("error") << int(QMessageBox::Critical) << "'' is not a valid integer value"
                           << "";
    QTest::newRow("path in the detail")
        << int(QMessageBox::Information) << "No serial port found"
        << "Vexar lists the machine's serial devices when it starts. Plug in the radio's interface and start "
           "Vexar again, or enter the device by hand in the port map, "
           "/home/a-rather-long-user-name/.config/vexar/HKEY_LOCAL_MACHINE.reg (see \"Adding a port by hand\" "
           "in the README).";
    QTest::newRow("path in the text")
        << int(QMessageBox::Information)
        << "/home/a-rather-long-user-name/.config/vexar/a-folder-of-its-own/HKEY_CURRENT_USER.reg cannot be written"
        << "";
}

void TestMessageBoxes::sizedToTheirText()
{
    QFETCH(int, icon);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    const auto box = makeMessageBox(QMessageBox::Icon(icon), text, detail, nullptr);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));

    QCOMPARE(box->windowTitle(), QString::fromLatin1(Messages::ApplicationTitle));
    QCOMPARE(int(box->icon()), icon);
    QVERIFY(!box->iconPixmap().isNull());
    // The title, in a window manager's somewhat larger font, beside its icon and three buttons.
    const int title = box->fontMetrics().horizontalAdvance(box->windowTitle());
    QVERIFY2(box->width() >= title * 5 / 4 + 3 * 24, qPrintable(QString::number(box->width())));

    // Each label holds all of its text: every line as wide as it is and as many lines high, lines
    // broken between words only, and nothing left out.
    QString shown;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        const auto* label = box->findChild<QLabel*>(QLatin1String(name));
        if (!label || label->text().isEmpty())
            continue;
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const int width = label->fontMetrics().horizontalAdvance(line);
            QVERIFY2(label->width() >= width, qPrintable(QStringLiteral("%1 < %2: %3").arg(label->width()).arg(width).arg(line)));
        }
        const int height = lines.size() * label->fontMetrics().lineSpacing();
        QVERIFY2(label->height() >= height - 2, qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(height)));
        QVERIFY(label->geometry().right() < box->width());
        QVERIFY(label->geometry().bottom() < box->height());
        shown += label->text() + u' ';
    }
    const auto words = [](QString text) {
        return text.remove(QChar(0x2060)).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    QCOMPARE(words(shown), words(text + u' ' + detail));
    QVERIFY(box->width() <= box->screen()->availableGeometry().width());
}

// A hundred refused rows: behind the box's details, which scroll, not a box taller than the screen.
void TestMessageBoxes::longListInItsDetails()
{
    QStringList lines;
    for (int line = 1; line <= 100; ++line)
        lines.append(QStringLiteral("Line %1: unknown mode 'DV': %1,H-DS,145.000000,DV").arg(line));
    const QString list = lines.join(u'\n');
    const auto box =
        makeMessageBox(QMessageBox::Information, QStringLiteral("100 rows could not be used:"), list, nullptr);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(box->detailedText(), list);
    QCOMPARE(box->informativeText(), QString());
    QVERIFY2(box->height() < box->screen()->availableGeometry().height(), qPrintable(QString::number(box->height())));

    // A few lines stay in sight.
    const QString few = lines.mid(0, 3).join(u'\n');
    const auto small =
        makeMessageBox(QMessageBox::Information, QStringLiteral("3 rows could not be used:"), few, nullptr);
    QCOMPARE(small->informativeText(), few);
    QCOMPARE(small->detailedText(), QString());
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_MessageBoxes.moc"
