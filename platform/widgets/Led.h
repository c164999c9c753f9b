// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// An indicator lamp, round or square, with an optional caption beside or under it. Without a
// caption the lamp fills the control, which is how the 13 x 13 port status lights use it.
class Led : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool lit READ isLit WRITE setLit NOTIFY litChanged)
    Q_PROPERTY(QColor litColor READ litColor WRITE setLitColor)
    Q_PROPERTY(QColor unlitColor READ unlitColor WRITE setUnlitColor)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(Shape shape READ shape WRITE setShape)
    Q_PROPERTY(CaptionPosition captionPosition READ captionPosition WRITE setCaptionPosition)

public:
    // Affects the drawing alone; the lamp's place and size are the same for both.
    enum class Shape {
        Round,
        Square
    };
    // Registered with the meta-object system, so that the property's values can be read and set by
    // name.
    Q_ENUM(Shape)
    enum class CaptionPosition {
        // To the right of the lamp, centred on the widget's height.
        Beside,
        // Under the lamp, centred across the width.
        Below
    };
    Q_ENUM(CaptionPosition)

    explicit Led(QWidget* parent = nullptr);

    bool isLit() const { return m_lit; }
    void setLit(bool lit);

    QColor litColor() const { return m_litColor; }
    void setLitColor(const QColor& color);

    QColor unlitColor() const { return m_unlitColor; }
    void setUnlitColor(const QColor& color);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);

    CaptionPosition captionPosition() const { return m_captionPosition; }
    void setCaptionPosition(CaptionPosition position);

    QSize sizeHint() const override;
    // The same as sizeHint(), so a layout that respects it leaves room for the whole caption.
    QSize minimumSizeHint() const override;

signals:
    // Raised on a real change, once isLit() already returns the new state.
    void litChanged(bool lit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // In widget coordinates; captionRect() builds on it, so a change here moves the caption too.
    QRectF lampRect() const;
    QRect captionRect() const;
    void drawLamp(QPainter& painter, const QRectF& lamp) const;
    void drawCaption(QPainter& painter) const;

    bool m_lit = false;
    QColor m_litColor;
    QColor m_unlitColor;
    QString m_caption;
    Shape m_shape = Shape::Round;
    // Has no effect on size or drawing while the caption is empty.
    CaptionPosition m_captionPosition = CaptionPosition::Beside;
};
