// SPDX-License-Identifier: GPL-3.0-or-later
// The browser remote's password set from the window (Network, Web Page Password), on the real
// window offscreen and real hive files in the test's own configuration folder: kept only as its
// salted hash, masked as it is typed, taken by the page's login, kept for the next start, and
// required before the page is served beyond this computer.

#include "receiver/TfrmReceiver.h"
#include "settings/SettingsKeys.h"
#include "settings/SharingSettings.h"
#include "tests/fixtures/MessageRecorder.h"
#include "tests/unit/web/WebTestClient.h"
#include "web/PasswordHash.h"
#include "web/WebRemote.h"
#include "web/window/TfrmWebPassword.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString Password = QStringLiteral("correct horse battery");

QString configFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vexar");
}

// Every file of the settings folder, as bytes.
QByteArray everythingStored()
{
    QByteArray all;
    QDirIterator files(configFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

struct LoginReply
{
    int status = 0;
    QByteArray cookie; // "name=token", when it let the browser in
};

// The page's login form posted with this password.
LoginReply logInFor(quint16 port, const QString& password)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    const QByteArray body = "password=" + password.toUtf8().toPercentEncoding();
    socket.write("POST /login HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                 + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray reply;
    [[maybe_unused]] const bool answered = QTest::qWaitFor(
        [&] {
            reply += socket.readAll();
            return reply.contains("\r\n\r\n");
        },
        10000);
    LoginReply result{reply.mid(9, 3).toInt(), {}};
    const qsizetype cookie = reply.indexOf("Set-Cookie: ");
    if (cookie >= 0)
        result.cookie = reply.mid(cookie + 12, reply.indexOf(';', cookie) - cookie - 12);
    return result;
}

int logIn(quint16 port, const QString& password)
{
    return logInFor(port, password).status;
}

// Chooses Network, Web Page Password and, once the dialog is up, does what the test says in it.
void inPasswordDialog(TfrmReceiver& window, const std::function<void(TfrmWebPassword&)>& work)
{
    bool done = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TfrmWebPassword*>(QApplication::activeModalWidget());
        if (!dialog || done)
            return;
        done = true;
        work(*dialog);
        // Whatever the test left open is cancelled.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    window.findChild<QAction*>(QStringLiteral("mnuWebPassword"))->trigger();
    QVERIFY(done);
}

void typeTwice(TfrmWebPassword& dialog, const QString& first, const QString& second)
{
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("edWebPassword"));
    auto* again = dialog.findChild<QLineEdit*>(QStringLiteral("edWebPasswordAgain"));
    QTest::keyClicks(password, first);
    QTest::keyClicks(again, second);
}

QPushButton* okButton(TfrmWebPassword& dialog)
{
    return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}

void setPassword(TfrmReceiver& window, const QString& password)
{
    inPasswordDialog(window, [&](TfrmWebPassword& dialog) {
        typeTwice(dialog, password, password);
        QVERIFY(okButton(dialog)->isEnabled());
        okButton(dialog)->click();
    });
}

void clearPassword(TfrmReceiver& window)
{
    inPasswordDialog(window, [](TfrmWebPassword& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("btnClearWebPassword"))->click();
    });
}

SharingSettings stored()
{
    return readSharing(SettingsKeys::webSharing(), WebRemote::DefaultPort);
}

} // namespace

class tst_WebPassword : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void storedOnlyAsItsHash();
    void entriesThatMakeNoPassword_data();
    void entriesThatMakeNoPassword();
    void beyondThisComputerOnlyWithAPassword();
    void keptForTheNextStart();
    void newPasswordLogsBrowsersInWithIt();
    void clearedWhileServedBeyondStopsThePage();
};

void tst_WebPassword::init()
{
    QDir(configFolder()).removeRecursively();
}

void tst_WebPassword::storedOnlyAsItsHash()
{
    MessageRecorder recorder;
    TfrmReceiver window;
    inPasswordDialog(window, [](TfrmWebPassword& dialog) {
        // Masked as it is typed, both times.
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edWebPassword"))->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edWebPasswordAgain"))->echoMode(), QLineEdit::Password);
        // Nothing to clear yet.
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnClearWebPassword"))->isEnabled());
        typeTwice(dialog, Password, Password);
        okButton(dialog)->click();
    });
    const QString hash = stored().passwordHash;
    QVERIFY2(PasswordHash::isHash(hash), qPrintable(hash));
    QVERIFY(PasswordHash::verify(Password, hash));
    QVERIFY(!PasswordHash::verify(QStringLiteral("correct horse"), hash));
    // The password itself is nowhere among the settings, nor told on the screen.
    QVERIFY(!everythingStored().contains(Password.toUtf8()));
    QVERIFY(!everythingStored().isEmpty());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("sbReceiverPanel3"))->text(), QStringLiteral("Web page password set"));
    for (const QString& text : recorder.messages + recorder.details + recorder.errors)
        QVERIFY(!text.contains(Password));
    // Set again, it has a new salt: the same password never hashes the same twice.
    setPassword(window, Password);
    QVERIFY(stored().passwordHash != hash);
    QVERIFY(PasswordHash::verify(Password, stored().passwordHash));
}

void tst_WebPassword::entriesThatMakeNoPassword_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("hint");
    QTest::newRow("nothing typed") << QString() << QString() << QStringLiteral("Type the password twice.");
    QTest::newRow("too short") << QStringLiteral("seven77") << QStringLiteral("seven77")
                               << QStringLiteral("At least 8 characters.");
    QTest::newRow("the two differ") << Password << QStringLiteral("correct horse batter")
                                    << QStringLiteral("The two entries differ.");
}

void tst_WebPassword::entriesThatMakeNoPassword()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, hint);
    MessageRecorder recorder;
    TfrmReceiver window;
    inPasswordDialog(window, [&](TfrmWebPassword& dialog) {
        typeTwice(dialog, first, second);
        QVERIFY(!okButton(dialog)->isEnabled());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblWebPasswordHint"))->text(), hint);
        // Enter in a field does not take it either.
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("edWebPasswordAgain")), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
    });
    QVERIFY(stored().passwordHash.isEmpty());
}

void tst_WebPassword::beyondThisComputerOnlyWithAPassword()
{
    MessageRecorder recorder;
    TfrmReceiver window;
    QVERIFY(!window.ServeWebPage(QHostAddress::AnyIPv4, 0));
    QVERIFY(!window.WebServer());
    QCOMPARE(recorder.messages.value(0),
             QStringLiteral("The web page is served beyond this computer only with a password"));
    QVERIFY(recorder.details.value(0).contains(QLatin1String("Network, Web Page Password")));
    QVERIFY(!window.findChild<QAction*>(QStringLiteral("mnuWebRemote"))->isChecked());
    // On this computer alone no password is asked.
    QVERIFY(window.ServeWebPage(QHostAddress::LocalHost, 0));
    QVERIFY(!window.WebServer()->loginRequired());

    setPassword(window, Password);
    recorder.clear();
    QVERIFY(window.ServeWebPage(QHostAddress::AnyIPv4, 0));
    QVERIFY(window.WebServer()->loginRequired());
    // Served without TLS, the window says the password travels in the clear.
    QCOMPARE(recorder.messages.value(0), QStringLiteral("The web page's password travels in the clear"));
    const quint16 port = window.WebServer()->serverPort();
    QCOMPARE(logIn(port, Password), 303);
    QCOMPARE(logIn(port, QStringLiteral("wrong password")), 401);
}

void tst_WebPassword::keptForTheNextStart()
{
    {
        MessageRecorder recorder;
        TfrmReceiver window;
        setPassword(window, Password);
    }
    MessageRecorder recorder;
    TfrmReceiver window;
    QVERIFY(window.ServeWebPage(QHostAddress::AnyIPv4, 0));
    QCOMPARE(logIn(window.WebServer()->serverPort(), Password), 303);
    // The dialog knows one is set, and offers to clear it.
    inPasswordDialog(window, [](TfrmWebPassword& dialog) {
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("btnClearWebPassword"))->isEnabled());
    });
}

void tst_WebPassword::newPasswordLogsBrowsersInWithIt()
{
    MessageRecorder recorder;
    TfrmReceiver window;
    setPassword(window, Password);
    QVERIFY(window.ServeWebPage(QHostAddress::AnyIPv4, 0));
    const quint16 port = window.WebServer()->serverPort();
    const LoginReply in = logInFor(port, Password);
    QCOMPARE(in.status, 303);
    WebTestClient browser(port, QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("/socket"), in.cookie);
    QVERIFY(browser.waitForState());
    setPassword(window, QStringLiteral("a new one for the club"));
    // The browser let in with the old password is let go, told why.
    QVERIFY(browser.waitForClose());
    QCOMPARE(browser.closeReason(), QStringLiteral("the password changed: log in again"));
    // The page goes on serving, now with the new password only.
    QCOMPARE(window.WebServer()->serverPort(), port);
    QCOMPARE(logIn(port, Password), 401);
    QTest::qWait(1100); // the wait the wrong password earned
    QCOMPARE(logIn(port, QStringLiteral("a new one for the club")), 303);
}

void tst_WebPassword::clearedWhileServedBeyondStopsThePage()
{
    MessageRecorder recorder;
    TfrmReceiver window;
    setPassword(window, Password);
    {
        SharingSettings sharing = stored();
        sharing.address = QStringLiteral("0.0.0.0");
        sharing.port = 0;
        writeSharing(SettingsKeys::webSharing(), sharing);
    }
    // Network, Share in Browser, on the address stored.
    window.findChild<QAction*>(QStringLiteral("mnuWebRemote"))->trigger();
    QVERIFY(window.WebServer());
    QVERIFY(window.WebServer()->loginRequired());
    QVERIFY(stored().enabled);
    recorder.clear();

    clearPassword(window);
    QVERIFY(!window.WebServer());
    QCOMPARE(recorder.messages.value(0), QStringLiteral("The web page is no longer served"));
    QVERIFY(stored().passwordHash.isEmpty());
    QVERIFY(!stored().enabled);
    QVERIFY(!everythingStored().contains("PasswordHash"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("sbReceiverPanel3"))->text(),
             QStringLiteral("Web page password cleared"));
}

QTEST_MAIN(tst_WebPassword)
#include "tst_WebPassword.moc"
