// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency's one text: in every state of the radio the receiver window's display and the
// browser remote's page (served by that window, read by a real WebSocket) show the same, but for
// one: simulation switched off with no radio, where the window keeps the number it showed.

#include "tests/e2e/ConnectedWindow.h"
#include "tests/unit/web/WebTestClient.h"
#include "web/WebRemote.h"

#include <QHostAddress>

namespace {

enum class State {
    SearchFailed,
    SimulatingBelowGHz,
    SimulatingAboveGHz,
    SimulationSwitchedOff,
    ConnectedBelowGHz,
    ConnectedGHzSwitchOn,
    ConnectedAndSimulating,
};

void bringAbout(RadioAndWindow& rig, State state)
{
    QObject& window = *rig.window;
    switch (state) {
    case State::SearchFailed:
        rig.line.radio.setSilent(true);
        rig.flickSwitch();
        return;
    case State::SimulatingBelowGHz:
    case State::SimulatingAboveGHz:
    case State::SimulationSwitchedOff:
        window.setProperty("Simulation", true);
        window.setProperty("Frequency", state == State::SimulatingAboveGHz ? qint64(1'296'000'000) : qint64(145'500'000));
        if (state == State::SimulationSwitchedOff)
            window.setProperty("Simulation", false);
        return;
    case State::ConnectedBelowGHz:
    case State::ConnectedGHzSwitchOn:
    case State::ConnectedAndSimulating:
        rig.line.radio.tune(state == State::ConnectedGHzSwitchOn ? 296'000'000 : 145'500'000);
        rig.flickSwitch();
        if (state == State::ConnectedGHzSwitchOn)
            rig.probe->link()->setGhzBand(true);
        if (state == State::ConnectedAndSimulating) {
            window.setProperty("Simulation", true);
            window.setProperty("Frequency", qint64(430'000'000));
        }
        return;
    }
}

} // namespace

Q_DECLARE_METATYPE(State)

class tst_FrequencyShown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowAndPageShowTheSame_data();
    void windowAndPageShowTheSame();
};

void tst_FrequencyShown::initTestCase()
{
    VirtualRadio probe;
    if (!probe.isValid())
        QSKIP(qPrintable(QStringLiteral("no pseudo-terminal: ") + probe.error()));
}

void tst_FrequencyShown::windowAndPageShowTheSame_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pageShown");
    const auto same = [](const char* name, State state, const QString& shown) {
        QTest::newRow(name) << state << shown << shown;
    };
    same("no receiver: the search found none", State::SearchFailed, QStringLiteral("NoReceiver"));
    same("simulating without a radio, below 1 GHz", State::SimulatingBelowGHz, QStringLiteral("145500000"));
    same("simulating without a radio, above 1 GHz", State::SimulatingAboveGHz, QStringLiteral("1296000000"));
    // Writing Simulation leaves the window's display alone; the page has no radio to show.
    QTest::newRow("simulation switched off without a radio")
        << State::SimulationSwitchedOff << QStringLiteral("145500000") << QStringLiteral("NoReceiver");
    same("the radio connected, below 1 GHz", State::ConnectedBelowGHz, QStringLiteral("0145.500.0"));
    same("the radio connected, its GHz switch on", State::ConnectedGHzSwitchOn, QStringLiteral("1296.000.0"));
    // The radio's reports win over the stand-in's frequency while its port is open.
    same("the radio connected and a simulation on", State::ConnectedAndSimulating, QStringLiteral("0145.500.0"));
}

void tst_FrequencyShown::windowAndPageShowTheSame()
{
    QFETCH(State, state);
    QFETCH(QString, shown);
    QFETCH(QString, pageShown);
    RadioAndWindow rig;
    QVERIFY(rig.window->ServeWebPage(QHostAddress::LocalHost, 0));
    const quint16 port = rig.window->WebServer()->serverPort();
    WebTestClient page(port, QStringLiteral("http://127.0.0.1:%1").arg(port));
    QVERIFY(page.waitForState());

    bringAbout(rig, state);
    QTRY_COMPARE_WITH_TIMEOUT(rig.probe->display(), shown, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(page.latestState().value("frequency").toString(), pageShown, 5000);
    // And they stay so past the window's refresh.
    QTest::qWait(250);
    QCOMPARE(rig.probe->display(), shown);
    QCOMPARE(page.latestState().value("frequency").toString(), pageShown);
}

QTEST_MAIN(tst_FrequencyShown)
#include "tst_FrequencyShown.moc"
