// SPDX-License-Identifier: GPL-3.0-or-later
// Every way a frequency comes in takes it to the receiver's nearest 100 Hz step, a half step
// away from zero: typed in the display's editor, sent by a network client, read from a CHIRP
// or Gqrx file. One table of frequencies, tried through each of them.

#include "tests/unit/server/FakeRadio.h"
#include "tests/unit/server/RawClient.h"

#include "formats/ChirpCsv.h"
#include "formats/GqrxBookmarks.h"
#include "frequency/BandPlan.h"
#include "frequency/FrequencyInput.h"
#include "server/RigctlServer.h"

#include <QTest>

namespace {

// "446.006250": the form of CHIRP's files and of the operator's typing in megahertz.
QString megahertzText(qint64 hertz)
{
    // The remainder is filled to six digits: 446,006,250 gives "446" and "006250". Without the
    // zeros it would read 446.6250, another frequency. Hertz must not be negative, or the
    // remainder would bring a second minus sign.
    return QStringLiteral("%1.%2").arg(hertz / 1'000'000).arg(hertz % 1'000'000, 6, 10, QLatin1Char('0'));
}

} // namespace

// Qt Test fills each test from the slot of the same name ending in _data. All of these call
// table(), so a row added there runs through all five ways in.
class tst_FrequencyRounding : public QObject
{
    Q_OBJECT

private slots:
    void nearestStep_data() { table(); }
    void nearestStep();
    void typed_data() { table(); }
    void typed();
    void networkClient_data() { table(); }
    void networkClient();
    void chirpFile_data() { table(); }
    void chirpFile();
    void gqrxFile_data() { table(); }
    void gqrxFile();

private:
    // Outside the private slots, so Qt Test does not take it for a test.
    static void table();
};

void tst_FrequencyRounding::table()
{
    QTest::addColumn<qint64>("entered");
    QTest::addColumn<qint64>("step");
    QTest::newRow("already on a step") << qint64(145'500'000) << qint64(145'500'000);
    QTest::newRow("gpredict's Doppler correction") << qint64(145'887'597) << qint64(145'887'600);
    QTest::newRow("just below half a step") << qint64(145'887'549) << qint64(145'887'500);
    // 1,458,875.5 steps, which goes up to 1,458,876. The row above is one hertz lower and goes
    // down.
    QTest::newRow("half a step: away from zero") << qint64(145'887'550) << qint64(145'887'600);
    QTest::newRow("six decimals of megahertz") << qint64(33'439'999) << qint64(33'440'000);
    QTest::newRow("PMR446 channel 1") << qint64(446'006'250) << qint64(446'006'300);
    // The carry runs through all the lower digits: 1,459,999.5 steps become 1,460,000.
    QTest::newRow("up into the next megahertz") << qint64(145'999'950) << qint64(146'000'000);
    // The nearest multiple of 100 is 1,000,000,000, which lies in the GHz band. The result has to
    // stay on the last step below it.
    QTest::newRow("down onto the top of the band") << qint64(999'999'999) << qint64(999'999'900);
    QTest::newRow("in the GHz band") << qint64(1'296'123'456) << qint64(1'296'123'500);
}

void tst_FrequencyRounding::nearestStep()
{
    QFETCH(qint64, entered);
    QFETCH(qint64, step);
    QCOMPARE(BandPlan::nearestStep(entered), step);
    // Rounding mirrors around zero: -145,887,550 goes to -145,887,600, not up to -145,887,500.
    QCOMPARE(BandPlan::nearestStep(-entered), -step);
    const auto target = BandPlan::target(entered);
    QVERIFY(target);
    // The target holds a count of 100 Hz units and a band flag; putting them together again must
    // give the same step. The cast comes before the multiplication, so the product is 64 bits
    // wide.
    QCOMPARE(BandPlan::fullFrequency(qint64(target->units) * 100, target->ghzBand), step);
}

void tst_FrequencyRounding::typed()
{
    QFETCH(qint64, entered);
    QFETCH(qint64, step);
    // Every entry in the table is above 10,000, so the bare whole number is read as hertz, while
    // the form with a point is read as megahertz.
    for (const QString& text : {QString::number(entered), QString::number(entered) + QStringLiteral(" Hz"),
                                megahertzText(entered), megahertzText(entered) + QStringLiteral(" MHz")}) {
        const FrequencyInput input = parseFrequencyInput(text);
        QVERIFY2(input.ok(), qPrintable(text + QStringLiteral(": ") + input.error));
        QCOMPARE(input.hertz, step);
    }
}

void tst_FrequencyRounding::networkClient()
{
    QFETCH(qint64, entered);
    QFETCH(qint64, step);
    // Tests the rounded step, so 999,999,999 still runs: it ends at 999,999,900.
    if (step >= BandPlan::OneGHz)
        QSKIP("the test radio's band switch stands in the lower band");
    FakeRadio radio;
    radio.confirmMs = 0;
    RigctlServer server(&radio);
    // Port 0 lets the system pick a free port, so listening must come before serverPort() is asked
    // for the client.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    RawClient client(server.serverPort());
    // The same frequency in the short form and in the extended one, the latter with 0.4 Hz added.
    // The fraction must not tip a row over: 145,887,549.4 still goes down to 145,887,500.
    QVERIFY(client.send("F " + QByteArray::number(entered) + "\n+\\set_freq " + QByteArray::number(entered) + ".4\n"));
    client.shutdownSending();
    // The short command is answered by its result code alone; the extended one first repeats its
    // name and the argument as sent, unrounded.
    QCOMPARE(client.readToEnd(), "RPRT 0\nset_freq: " + QByteArray::number(entered) + ".4\nRPRT 0\n");
    QCOMPARE(radio.tunings, (QList<qint64>{step, step}));
}

void tst_FrequencyRounding::chirpFile()
{
    QFETCH(qint64, entered);
    QFETCH(qint64, step);
    // The frequency is the third field and the mode the eleventh, hence the run of empty fields
    // between them.
    const QString text = ChirpCsv::columns().join(QLatin1Char(',')) + QStringLiteral("\r\n1,X,%1,,,,,,,,FM\r\n").arg(megahertzText(entered));
    const FrequencyImport import = ChirpCsv::read(text);
    QCOMPARE(import.rejected.size(), 0);
    // A failed QCOMPARE leaves the test, so first() below is not reached with an empty list.
    QCOMPARE(import.rows.size(), 1);
    QCOMPARE(import.rows.first().row.hertz, step);
}

void tst_FrequencyRounding::gqrxFile()
{
    QFETCH(qint64, entered);
    QFETCH(qint64, step);
    // The tag has to be listed in the upper table before the bookmark names it. The frequency is
    // in whole hertz here, not in megahertz as in CHIRP's file.
    const QString text = QStringLiteral("# Tag name          ;  color\n"
                                        "Untagged            ; #c0c0c0\n"
                                        "\n"
                                        "# Frequency ; Name ; Modulation ;  Bandwidth; Tags\n"
                                        "%1; X ; Narrow FM ; 10000; Untagged\n")
                             .arg(entered);
    const GqrxBookmarks::Contents contents = GqrxBookmarks::read(text);
    QCOMPARE(contents.import.rejected.size(), 0);
    QCOMPARE(contents.import.rows.size(), 1);
    QCOMPARE(contents.import.rows.first().row.hertz, step);
}

QTEST_GUILESS_MAIN(tst_FrequencyRounding)
#include "tst_FrequencyRounding.moc"
