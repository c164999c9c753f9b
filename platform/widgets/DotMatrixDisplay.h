#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>

// One line of text shown as lit dots on a black, bevelled panel, in the manner of a dot-matrix
// LCD. The text starts at the top-left corner; what does not fit is cut off. The dots are drawn
// once per text (and size) into a cached pixmap, so repeated writes of the same text cost nothing.
class DotMatrixDisplay : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit DotMatrixDisplay(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap renderDots(QSize dots) const;
    void drawDots(QPainter& painter);

    QString m_text;
    QPixmap m_dots; // null when the text or size changed since it was drawn
};
