// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// The application's current hint. A control carries its hint as the dynamic property "hint":
// a short part for the tooltip and a long part for the status bar, separated by "|". Whenever
// the pointer moves to another control, the current hint becomes the long part of the hint of
// that control or of the nearest enclosing control that has one (empty where none has), and the
// one hint handler of the application runs, if the hint changed.
class HintTracker : public QObject
{
public:
    static HintTracker& instance();

    static QString shortPart(const QString& hint);
    static QString longPart(const QString& hint);
    static QString hintOf(const QWidget* widget); // the widget's own or its nearest enclosing hint

    QString currentHint() const;
    void setHintHandler(std::function<void()> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HintTracker();
    void pointerOver(const QWidget* widget);

    QString m_hint;
    std::function<void()> m_handler;
};

// Shows the short part of each hint as the tooltip of root and every control inside it, or
// takes those tooltips away.
void showHintTooltips(QWidget* root, bool on);
