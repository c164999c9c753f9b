// SPDX-License-Identifier: GPL-3.0-or-later
// The two views, the hints in the status bar and as tooltips, and the Help menu.

#include "receiver/TfrmReceiver.h"

#include "about/TfrmAbout.h"
#include "bookmarks/BookmarkDock.h"
#include "platform/application/HintTracker.h"
#include "platform/application/Messages.h"
#include "platform/widgets/TabOrder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// The manual, as the package installs it, or as the build makes it beside the program's folder.
QString manualPath()
{
    const QString name = QStringLiteral("doc/vexar/manual.html");
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + name;
    if (QFileInfo::exists(besideProgram))
        return QFileInfo(besideProgram).canonicalFilePath();
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, name);
}

// Long enough to read a line twice, short enough not to be mistaken for the state of things.
constexpr int NoticeMs = 5'000;

} // namespace

void TfrmReceiver::dockPanels(bool large)
{
    auto* layout = static_cast<QVBoxLayout*>(clientArea->layout());
    layout->removeWidget(pnlTop);
    layout->removeWidget(pnlBottom);
    if (large) {
        layout->insertWidget(0, pnlTop);
        layout->addWidget(pnlBottom);
    } else {
        layout->insertWidget(0, pnlBottom);
    }
}

void TfrmReceiver::fitToPanels()
{
    // The menu bar and the panels shown, nothing between or below them; the window manager's frame
    // comes on top, whatever its size.
    int panels = pnlBottom->height();
    if (!pnlTop->isHidden())
        panels += pnlTop->height();
    const int menuBar = mnu->heightForWidth(m_designedWidth > 0 ? m_designedWidth : width());
    const int height = (menuBar > 0 ? menuBar : mnu->sizeHint().height()) + panels;
    if (m_undockedHeight == 0) {
        setFixedHeight(height);
        return;
    }
    m_undockedHeight = height;
    setMinimumHeight(height);
}

void TfrmReceiver::fitToDock()
{
    const bool docked = !dwBookmarks->isFloating() && !dwBookmarks->isHidden();
    if (!docked) {
        if (m_undockedHeight > 0)
            setFixedSize(m_designedWidth, std::exchange(m_undockedHeight, 0));
        return;
    }
    // Docked, the dock widens the window by its width (and the separator beside it) instead of
    // squeezing the panels, and takes whatever room the listener gives the window beyond them.
    if (m_undockedHeight == 0)
        m_undockedHeight = height();
    const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    setMinimumSize(m_designedWidth + separator + dwBookmarks->minimumSizeHint().width(), m_undockedHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const int wide = m_designedWidth + separator + dwBookmarks->width(); width() < wide)
        resize(wide, height());
}

void TfrmReceiver::btnlargeClick()
{
    pnlTop->show();
    dockPanels(true);
    fitToPanels();
    Bigerizer = true;
}

void TfrmReceiver::btnSmallClick()
{
    pnlTop->hide();
    dockPanels(false);
    fitToPanels();
    Bigerizer = false;
}

void TfrmReceiver::setUpKeyboard()
{
    connect(actMenuBarKey, &QAction::triggered, this, [this] { mnu->setActiveAction(mnu->actions().constFirst()); });
    // Tab follows the window's layout: the port group's lists, then its groups left to right, then
    // the receiver group left to right, the frequency's arrows after its display.
    chainTabStops({comboPort, comboRate, comboRadioAddr, rgParity, rgDataBits, rgStopBits, swOpen, cbSim, btnSmall,
                   btnLarge, rgMode, ledOpFreq, edFrequency, fregGhzud, frequd100Meg, frequd10Meg, frequd1Meg,
                   frequp100K, frequd10K, freqUD1K, frequd100, knobFreq});
}

void TfrmReceiver::FormActivate()
{
    HintTracker::instance().setHintHandler([this] { DisplayHint(); });
}

void TfrmReceiver::DisplayHint()
{
    if (mnuHints->isChecked())
        sbReceiverPanel3->setText(HintTracker::instance().currentHint());
}

void TfrmReceiver::ShowNotice(const QString& text)
{
    sbReceiverPanel3->setText(text);
    if (!tmrNotice) {
        tmrNotice = new QTimer(this);
        tmrNotice->setSingleShot(true);
        tmrNotice->setInterval(NoticeMs);
        connect(tmrNotice, &QTimer::timeout, this, [this] {
            // Unless something else has taken the panel since.
            if (sbReceiverPanel3->text() != m_notice)
                return;
            if (mnuHints->isChecked())
                DisplayHint();
            else
                sbReceiverPanel3->clear();
        });
    }
    m_notice = text;
    tmrNotice->start();
}

void TfrmReceiver::mnuHintsClick()
{
    if (!mnuHints->isChecked())
        sbReceiverPanel3->setText(QStringLiteral(" Turn on Hints through top menu... "));
    // Only the receiver group pops up tooltips; the port controls show their hints in the status bar.
    showHintTooltips(gbR7000, mnuHints->isChecked());
    showHintTooltips(rgMode, mnuHints->isChecked());
}

void TfrmReceiver::Help1Click()
{
    const QString manual = manualPath();
    if (!manual.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        return;
    Messages::ShowMessage(QStringLiteral("Help available from ")
                          + (manual.isEmpty() ? QStringLiteral("the manual page: man vexar") : manual));
}

void TfrmReceiver::mnuAboutClick()
{
    // A new box each time, owned by this window: open boxes stay open beside it, and all of them
    // go when the window does.
    auto* frmAbout = new TfrmAbout(this);
    frmAbout->ShowVersion();
}
