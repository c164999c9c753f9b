// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Gradient.h"

#include <QTest>

// Paints the widget into an image with grab(), which needs no window on screen, and checks its
// pixels.
class TestGradient : public QObject
{
    Q_OBJECT

private slots:
    void runsFromTopToBottomInStripes();
};

void TestGradient::runsFromTopToBottomInStripes()
{
    const QColor moneyGreen(192, 220, 192);
    const QColor cream(255, 251, 240);
    Gradient gradient;
    gradient.setStartColor(moneyGreen);
    gradient.setEndColor(cream);
    gradient.resize(265, 240);
    const QImage image = gradient.grab().toImage();

    // The first and the last row must have the exact end colours, not one stripe short of them.
    QCOMPARE(image.pixelColor(0, 0), moneyGreen);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), cream);
    const QColor middle = image.pixelColor(0, image.height() / 2);
    QVERIFY(middle.red() > moneyGreen.red() && middle.red() < cream.red());
    // Samples every 7th row and every 13th column against column 0.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 1; x < image.width(); x += 13)
            QCOMPARE(image.pixel(x, y), image.pixel(0, y)); // each row one colour
    }
}

QTEST_MAIN(TestGradient)
#include "tst_Gradient.moc"
