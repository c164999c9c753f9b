// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/ComPort.h"
#include "platform/serial/StatusLightController.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/fixtures/PseudoTerminal.h"

#include <QtTest>

#include <map>

namespace {

using Light = StatusLightController::Light;

// Stands in for a status-light widget: all the controller knows of one is its "lit" property.
class TestLight : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool lit READ isLit WRITE setLit)
public:
    // The two flags answer different questions: a light set to true and then to false ends with on
    // false and everLit true, so a flash that is over before the test looks still shows. Nothing
    // here resets everLit.
    bool isLit() const { return on; }
    void setLit(bool lit)
    {
        on = lit;
        everLit = everLit || lit;
    }
    bool on = false;
    bool everLit = false;
};

// Panel makes one light per entry. A test that indexes a light missing from this list would get a
// null pointer from the map and dereference it.
const QList<Light> AllLights{Light::CTS,   Light::DSR,   Light::DCD, Light::TXD, Light::RXD,
                             Light::Break, Light::Error, Light::DTR, Light::RTS};

// Members are destroyed in reverse order, so the controller goes before the port it was given, and
// the port before the terminal.
struct Panel
{
    PseudoTerminal terminal;
    ComPort port;
    StatusLightController controller{&port};
    std::map<Light, TestLight*> lights;

    Panel()
    {
        port.setComNumber(terminal.comNumber());
        for (Light which : AllLights) {
            lights[which] = new TestLight;
            // The port's destructor deletes the lights; the map holds only plain pointers. By then
            // the controller is already gone.
            lights[which]->setParent(&port);
            controller.setLight(which, lights[which]);
        }
    }

    QList<Light> lit() const
    {
        QList<Light> result;
        for (const auto& [which, light] : lights) {
            if (light->on)
                result << which;
        }
        return result;
    }

    // Writes the field directly instead of calling setLit, so everLit stays as it was.
    void lightEverything()
    {
        for (const auto& [which, light] : lights)
            light->on = true;
    }
};

QByteArray frame()
{
    return QByteArray::fromHex("FEFE080103FD");
}

} // namespace

class tst_StatusLightController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lightsStayOutWhileNotMonitoring();
    void monitoringAPseudoTerminalDisturbsNothing();
    void transmitAndReceiveLightWhileBytesMove();
    void switchingMonitoringOffPutsEveryLightOut();
    void closingThePortPutsEveryLightOut();
};

void tst_StatusLightController::initTestCase()
{
    // A skip in initTestCase skips the other tests of the class too.
    if (!PseudoTerminal().isValid())
        QSKIP("this machine gives no pseudo-terminals");
}

void tst_StatusLightController::lightsStayOutWhileNotMonitoring()
{
    Panel panel;
    QCOMPARE(panel.lit(), QList<Light>{});
    panel.port.open();
    panel.port.output(frame());
    panel.terminal.write(frame());
    // Proves the port did send; otherwise the lights could have stayed out merely because nothing
    // moved. The wait that follows gives the bytes going the other way time to arrive.
    QCOMPARE(panel.terminal.read(frame().size(), 5000), frame());
    QTest::qWait(100);
    for (const auto& [which, light] : panel.lights)
        QVERIFY2(!light->everLit, QMetaEnum::fromType<Light>().valueToKey(int(which)));
}

void tst_StatusLightController::monitoringAPseudoTerminalDisturbsNothing()
{
    MessageRecorder recorder;
    Panel panel;
    QSignalSpy lost(&panel.port, &ComPort::portLost);
    panel.port.open();
    // Without this, the check after setMonitoring(true) would hold even if the controller put
    // nothing out.
    panel.lightEverything();
    panel.controller.setMonitoring(true);
    QVERIFY(panel.controller.isMonitoring());
    // Every light out, and a pseudo-terminal has no modem lines to light any again.
    QCOMPARE(panel.lit(), QList<Light>{});

    QTest::qWait(4 * StatusLightController::PollInterval);
    QCOMPARE(panel.lit(), QList<Light>{});
    QVERIFY(panel.port.isOpen());
    QCOMPARE(lost.count(), 0);
    QCOMPARE(recorder.errors, QStringList{});
    panel.port.output(frame());
    QCOMPARE(panel.terminal.read(frame().size(), 5000), frame());
}

void tst_StatusLightController::transmitAndReceiveLightWhileBytesMove()
{
    Panel panel;
    panel.port.open();
    panel.controller.setMonitoring(true);

    panel.port.output(frame());
    // Checked with no wait after output(), so the light has to come on within that call.
    QVERIFY(panel.lights[Light::TXD]->on);
    QElapsedTimer shown;
    shown.start();
    QCOMPARE(panel.terminal.read(frame().size(), 5000), frame());
    QTRY_VERIFY(!panel.lights[Light::TXD]->on);
    // The clock starts once the light has been seen on, so a light that goes out at once fails
    // here.
    QVERIFY(shown.elapsed() >= StatusLightController::ActivityMinimum);

    panel.terminal.write(frame());
    // Reception is noticed only while the event loop runs, so this waits where the transmit check
    // did not.
    QTRY_VERIFY(panel.lights[Light::RXD]->on);
    QTRY_VERIFY(!panel.lights[Light::RXD]->on);
    QVERIFY(!panel.lights[Light::TXD]->on);
    QVERIFY(!panel.lights[Light::Error]->everLit);
    QVERIFY(!panel.lights[Light::Break]->everLit);
}

void tst_StatusLightController::switchingMonitoringOffPutsEveryLightOut()
{
    Panel panel;
    panel.port.open();
    panel.controller.setMonitoring(true);
    panel.port.output(frame());
    QVERIFY(panel.lights[Light::TXD]->on);
    panel.controller.setMonitoring(false);
    QCOMPARE(panel.lit(), QList<Light>{});
    // Output with monitoring off must light nothing, and the wait lets anything left over from the
    // first output show itself.
    panel.port.output(frame());
    QTest::qWait(100);
    QCOMPARE(panel.lit(), QList<Light>{});
}

void tst_StatusLightController::closingThePortPutsEveryLightOut()
{
    Panel panel;
    panel.port.open();
    panel.controller.setMonitoring(true);
    panel.port.output(frame());
    QVERIFY(panel.lights[Light::TXD]->on);
    // Only the port changes here; monitoring is not switched off.
    panel.port.close();
    QCOMPARE(panel.lit(), QList<Light>{});

    // Monitoring still on: the lights follow the port again once it is open.
    panel.port.open();
    panel.port.output(frame());
    QVERIFY(panel.lights[Light::TXD]->on);
}

QTEST_MAIN(tst_StatusLightController)
#include "tst_StatusLightController.moc"
