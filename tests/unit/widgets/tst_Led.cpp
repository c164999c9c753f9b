// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Led.h"
#include "platform/widgets/WidgetStyle.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Samples the middle pixel, away from the rim; for a light of 13 x 13 that is (6, 6).
QColor centreOf(Led& led)
{
    const QImage image = led.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// Checks the light as painted, the reporting of its state, and the room it asks for. No Led is
// shown: grab() paints it off screen, and the rest reads properties and size hints.
class TestLed : public QObject
{
    Q_OBJECT

private slots:
    void statusLightShowsItsColour_data();
    void statusLightShowsItsColour();
    void litChangesAreReportedOnce();
    void captionTakesItsOwnSpace();
};

void TestLed::statusLightShowsItsColour_data()
{
    QTest::addColumn<QColor>("litColor");
    QTest::addColumn<bool>("lit");
    QTest::newRow("lit green") << QColor(WidgetStyle::Green) << true;
    QTest::newRow("lit lime") << QColor(WidgetStyle::Lime) << true;
    QTest::newRow("lit red") << QColor(WidgetStyle::Red) << true;
    // Red again, so that only the lit state differs from the row before.
    QTest::newRow("unlit red is grey") << QColor(WidgetStyle::Red) << false;
}

// A 13 x 13 status light shows its lit colour's hue, and grey while unlit.
void TestLed::statusLightShowsItsColour()
{
    QFETCH(QColor, litColor);
    QFETCH(bool, lit);
    Led led;
    led.setFixedSize(13, 13);
    led.setLitColor(litColor);
    led.setLit(lit);

    const QColor centre = centreOf(led);
    if (lit) {
        // Hue and saturation are compared instead of the exact colour, which leaves the painting
        // free to shade the light: up to 10 degrees off in hue, and over half of the 255 in
        // saturation.
        QVERIFY2(qAbs(centre.hslHue() - litColor.hslHue()) <= 10, qPrintable(centre.name()));
        QVERIFY(centre.hslSaturation() > 128);
    } else {
        // A pure grey has no hue, so only low saturation can be tested; the colour's name is
        // printed on failure.
        QVERIFY2(centre.hslSaturation() < 30, qPrintable(centre.name()));
    }
}

void TestLed::litChangesAreReportedOnce()
{
    Led led;
    QVERIFY(!led.isLit());
    QCOMPARE(led.unlitColor(), QColor(WidgetStyle::Grey));
    QSignalSpy changes(&led, &Led::litChanged);
    led.setLit(true);
    // Setting the state it already has must not be reported again.
    led.setLit(true);
    // Going through the meta-object property must have the same effect as the setter, signal
    // included: three calls, two changes.
    led.setProperty("lit", false);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
}

void TestLed::captionTakesItsOwnSpace()
{
    // Without a caption, the measure for the other one.
    Led bare;
    Led open;
    open.setCaption(QStringLiteral("Open"));
    QVERIFY(open.sizeHint().width() > bare.sizeHint().width());
    // Below the light the caption adds to the height, where before it added to the width.
    open.setCaptionPosition(Led::CaptionPosition::Below);
    QVERIFY(open.sizeHint().height() > bare.sizeHint().height());
}

QTEST_MAIN(TestLed)
#include "tst_Led.moc"
