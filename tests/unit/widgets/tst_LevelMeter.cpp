// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/LevelMeter.h"
#include "platform/widgets/WidgetStyle.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace Dots = WidgetStyle::Display;

namespace {

// The colour of the top dot of a column, as painted.
QColor dotOf(LevelMeter& meter, int column)
{
    // Starts at the contents' corner, inside the frame, and adds the margin and the column in
    // whole dots times the pitch, which gives the top left pixel of the dot.
    const QImage image = meter.grab().toImage();
    const QRect area = meter.contentsRect();
    return image.pixelColor(area.left() + (Dots::LeftMarginDots + column) * Dots::DotPitch,
                            area.top() + Dots::TopMarginDots * Dots::DotPitch);
}

} // namespace

// Sets levels in dB and checks how many columns count as lit, which dots are painted lit, and when
// a change is signalled. Full scale is 0 dB, and the scale runs down to -RangeDb.
class tst_LevelMeter : public QObject
{
    Q_OBJECT

private slots:
    void levelLightsColumnsFromTheLeft_data();
    void levelLightsColumnsFromTheLeft();
    void litColumnsAreTheDisplaysDots();
    void changesAreReported();
};

void tst_LevelMeter::levelLightsColumnsFromTheLeft_data()
{
    QTest::addColumn<double>("db");
    QTest::addColumn<double>("share"); // of the columns lit

    QTest::newRow("digital silence") << -120.0 << 0.0;
    QTest::newRow("bottom of the scale") << -WidgetStyle::Meter::RangeDb << 0.0;
    QTest::newRow("half way") << -WidgetStyle::Meter::RangeDb / 2 << 0.5;
    QTest::newRow("full scale") << 0.0 << 1.0;
    // Levels outside the scale are held at its ends: 3 dB lights no more than full scale does.
    QTest::newRow("a square wave above full scale") << 3.0 << 1.0;
    // NaN compares false with everything, so it can slip through ordinary limits; it has to show
    // as silence.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void tst_LevelMeter::levelLightsColumnsFromTheLeft()
{
    QFETCH(double, db);
    QFETCH(double, share);
    LevelMeter meter;
    meter.resize(meter.sizeHint());
    // Ensures enough columns for the half-way row to differ clearly from empty and full.
    QVERIFY(meter.columnCount() >= 16);
    meter.setLevel(db);
    // The share is rounded to whole columns, halves upwards: with 17 columns, half way would be
    // 8.5 and light 9.
    QCOMPARE(meter.litColumns(), qRound(share * meter.columnCount()));
}

// Lit columns in the display's lime, the others faint, on its black.
void tst_LevelMeter::litColumnsAreTheDisplaysDots()
{
    LevelMeter meter;
    meter.resize(meter.sizeHint());
    meter.setLevel(-WidgetStyle::Meter::RangeDb / 2);
    // Columns count from 0, so lit - 1 is the last lit one and lit the first dark one. Half the
    // range makes sure that both exist.
    const int lit = meter.litColumns();
    QCOMPARE(dotOf(meter, 0), QColor(Dots::LitDot));
    QCOMPARE(dotOf(meter, lit - 1), QColor(Dots::LitDot));
    QCOMPARE(dotOf(meter, lit), QColor(WidgetStyle::Meter::UnlitDot));
    // The meter was half lit before, so this also shows that a falling level clears the dots.
    meter.setLevel(-120.0);
    QCOMPARE(dotOf(meter, 0), QColor(WidgetStyle::Meter::UnlitDot));
}

void tst_LevelMeter::changesAreReported()
{
    LevelMeter meter;
    QSignalSpy changed(&meter, &LevelMeter::levelChanged);
    meter.setLevel(-30.0);
    meter.setLevel(-30.0);
    meter.setLevel(-10.0);
    // The repeated -30 is no change, so three calls make two signals, and the second of them
    // carries -10.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toDouble(), -10.0);
}

QTEST_MAIN(tst_LevelMeter)
#include "tst_LevelMeter.moc"
