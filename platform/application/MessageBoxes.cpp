// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application/MessageBoxes.h"

#include "platform/application/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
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

int widestWord(const QLabel* label)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int widest = 0;
    for (const QString& word : label->text().split(blanks, Qt::SkipEmptyParts))
        widest = qMax(widest, label->fontMetrics().horizontalAdvance(word));
    return widest;
}

// QLabel breaks a word that is wider than its line anywhere, and a path after each slash: with
// its slashes joined to what follows and at least the width of its widest word, the label has
// only the blanks to break at, up to most of the screen's width.
void keepWordsWhole(QLabel* label, int mostWidth)
{
    if (!label)
        return;
    label->setText(label->text().replace(QLatin1Char('/'), QStringLiteral("/\u2060")));
    label->setMinimumWidth(qMin(widestWord(label), mostWidth));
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
    keepWordsWhole(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), mostWidth);
    keepWordsWhole(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")), mostWidth);
    // The box fixes its own size when shown, from its layout: a row as wide as the title bar needs
    // keeps the title whole.
    const int titleWidth = int(box->fontMetrics().horizontalAdvance(caption()) * TitleFontGrowth) + TitleBarButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(qMin(titleWidth, mostWidth), 0), grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}
