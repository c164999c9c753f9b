// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application/HintTracker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

// Follows the pointer through an event filter on the whole application and keeps the long hint of
// the control beneath it. Enter, move and leave events all end in pointerOver(), which calls the
// handler only when the text changes. The first call creates the tracker, so the QApplication must
// exist by then.
HintTracker& HintTracker::instance()
{
    static HintTracker tracker;
    return tracker;
}

HintTracker::HintTracker()
{
    qApp->installEventFilter(this);
}

QString HintTracker::shortPart(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // "Save|Save the file" gives "Save"; without a bar, both parts are the whole hint.
    return bar < 0 ? hint : hint.left(bar);
}

QString HintTracker::longPart(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString HintTracker::hintOf(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const QString own = widget->property("hint").toString();
        if (!own.isEmpty())
            return own;
    }
    return {};
}

QString HintTracker::currentHint() const
{
    return m_hint;
}

void HintTracker::setHintHandler(std::function<void()> newHandler)
{
    m_handler = std::move(newHandler);
}

bool HintTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (watched->isWidgetType())
            pointerOver(static_cast<QWidget*>(watched));
        break;
    case QEvent::Leave:
        // Leaving a control puts the pointer over its parent as far as hints go; a null parent
        // gives an empty hint.
        if (watched->isWidgetType())
            pointerOver(static_cast<QWidget*>(watched)->parentWidget());
        break;
    default:
        break;
    }
    // The filter only observes: true would keep the event from its control.
    return false;
}

void HintTracker::pointerOver(const QWidget* widget)
{
    const QString newHint = longPart(hintOf(widget));
    if (newHint == m_hint)
        return;
    m_hint = newHint;
    if (m_handler)
        m_handler();
}

void showHintTooltips(QWidget* root, bool on)
{
    // findChildren() leaves out root itself.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QString hint = widget->property("hint").toString();
        if (!hint.isEmpty())
            widget->setToolTip(on ? HintTracker::shortPart(hint) : QString());
    }
}
