// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application/MessageBoxes.h"

#include "platform/application/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>

namespace {

// Room that a window manager's title bar takes besides the title: its icon, its buttons and
// their margins, and a title font somewhat larger than the box's own.
constexpr int TitleBarButtons = 120;
constexpr qreal TitleFontGrowth = 1.25;
// A detail of more lines than this (a list of rows refused, say) goes to the box's scrolling
// details, so that the box and its button stay on the screen.
constexpr int MostDetailLines = 12;

QString caption()
{
    return QString::fromLatin1(Messages::ApplicationTitle);
}

// About seventy characters: a line that reads at a glance.
constexpr int ReadingWidthInCharacters = 70;

// The text broken into lines no wider than width, between words only: a word wider than that (a
// path) stands whole on a line of its own.
QString brokenIntoLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines.append(line);
                line = word;
            } else {
                line = longer;
            }
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

int widestLine(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The box measures its labels with their lines unbroken and breaks them only past a limit of its
// own, so a label narrower than its text is cut (under some window managers, to a line of a few
// hundred pixels). Broken into lines of a reading width beforehand, and at least as wide as its
// widest line, the label shows all of its text whichever way the box measures it; with its slashes
// joined to what follows, a path is never broken at them.
void fitToText(QLabel* label, int mostWidth)
{
    if (!label || label->text().isEmpty())
        return;
    const QFontMetrics metrics = label->fontMetrics();
    const int readingWidth = qMin(mostWidth, metrics.averageCharWidth() * ReadingWidthInCharacters);
    QString text = brokenIntoLines(label->text(), metrics, readingWidth);
    text.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
    label->setText(text);
    label->setMinimumWidth(qMin(widestLine(text, metrics), mostWidth));
}

class MessageBoxSink : public MessageSink
{
public:
    void showMessage(const QString& text, const QString& detail) override
    {
        makeMessageBox(QMessageBox::Information, text, detail, QApplication::activeWindow())->exec();
    }
    void showError(const QString& text) override
    {
        makeMessageBox(QMessageBox::Critical, text, {}, QApplication::activeWindow())->exec();
    }
};

} // namespace

void installMessageBoxes()
{
    static MessageBoxSink messageBoxes;
    Messages::setDefaultSink(&messageBoxes);
}

std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString& text, const QString& detail,
                                            QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(icon, caption(), text, QMessageBox::Ok, parent);
    if (detail.count(u'\n') >= MostDetailLines)
        box->setDetailedText(detail);
    else
        box->setInformativeText(detail);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int mostWidth = screen ? screen->availableGeometry().width() * 3 / 4 : 800;
    fitToText(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), mostWidth);
    fitToText(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")), mostWidth);
    // The box fixes its own size when shown, from its layout: a row as wide as the title bar needs
    // keeps the title whole.
    const int titleWidth = int(box->fontMetrics().horizontalAdvance(caption()) * TitleFontGrowth) + TitleBarButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(qMin(titleWidth, mostWidth), 0), grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}
