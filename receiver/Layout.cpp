// SPDX-License-Identifier: GPL-3.0-or-later
// The two views, the hints in the status bar and as tooltips, and the Help menu.

#include "receiver/TfrmReceiver.h"

#include "about/TfrmAbout.h"
#include "platform/application/HintTracker.h"
#include "platform/application/Messages.h"

#include <QVBoxLayout>

namespace {

constexpr int LargeViewExtra = 50; // caption, menu bar and borders beside the two panels
constexpr int SmallViewExtra = 90;
constexpr char SupportAddress[] = "vexar-support@example.org";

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

void TfrmReceiver::setOuterHeight(int outerHeight)
{
    m_outerHeight = outerHeight;
    m_fittedFrame = frameGeometry().height() - geometry().height();
    setFixedHeight(outerHeight - m_fittedFrame);
}

void TfrmReceiver::fitOuterHeight()
{
    // A view set before the window was first shown counted its frame, then unknown, as none;
    // once the window manager has framed the window the view is fitted again. Only a change of
    // the frame refits, so a window manager that overrides the height cannot start a loop.
    const int frame = frameGeometry().height() - geometry().height();
    if (m_outerHeight <= 0 || frame == m_fittedFrame)
        return;
    m_fittedFrame = frame;
    setFixedHeight(m_outerHeight - frame);
}

void TfrmReceiver::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    fitOuterHeight();
    ShowRememberedBookmarks();
}

void TfrmReceiver::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    fitOuterHeight();
}

void TfrmReceiver::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitOuterHeight();
}

void TfrmReceiver::btnlargeClick()
{
    pnlTop->show();
    dockPanels(true);
    setOuterHeight(pnlTop->height() + pnlBottom->height() + LargeViewExtra);
    Bigerizer = true;
}

void TfrmReceiver::btnSmallClick()
{
    pnlTop->hide();
    dockPanels(false);
    // The hidden top panel keeps its height; the small view is measured from it.
    setOuterHeight(pnlTop->height() + SmallViewExtra);
    Bigerizer = false;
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
    Messages::ShowMessage(QStringLiteral("Help available from ") + QLatin1String(SupportAddress));
}

void TfrmReceiver::mnuAboutClick()
{
    // A new box each time, owned by this window: open boxes stay open beside it, and all of them
    // go when the window does.
    auto* frmAbout = new TfrmAbout(this);
    frmAbout->ShowVersion();
}
