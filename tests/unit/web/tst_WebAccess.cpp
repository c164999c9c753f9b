// SPDX-License-Identifier: GPL-3.0-or-later
// Who may use the browser remote, in its parts: the password kept only as a salted hash, the
// login sessions and their cookie, and failed logins slowed down; time turned by the test.

#include "web/LoginThrottle.h"
#include "web/PasswordHash.h"
#include "web/SessionStore.h"

#include <QTest>

// Checks three separate parts of the login: PasswordHash, SessionStore and LoginThrottle. The hash
// tests make a stored text and verify passwords against it. The session tests open a token, find
// it again in a Cookie header and take it at chosen times. The throttle test counts failures per
// address. Sessions and throttle get the time in milliseconds as an argument, so no test waits,
// and their steps must run in rising time order to mean what they say.
class tst_WebAccess : public QObject
{
    Q_OBJECT

private slots:
    void hashVerifies_data();
    void hashVerifies();
    void hashIsSaltedAndHidesThePassword();
    void onlyHashesAreTaken_data();
    void onlyHashesAreTaken();
    void sessionsComeFromTheirCookie_data();
    void sessionsComeFromTheirCookie();
    void sessionsEndWhenIdleOrCrowded();
    void failedLoginsWaitLongerEachTime();
};

void tst_WebAccess::hashVerifies_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("tried");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the password") << "sofa and shack" << "sofa and shack" << true;
    QTest::newRow("one letter off") << "sofa and shack" << "sofa and shacK" << false;
    QTest::newRow("a prefix") << "sofa and shack" << "sofa" << false;
    QTest::newRow("empty against a password") << "sofa and shack" << "" << false;
    // Greek letters and a symbol must give the same bytes when the hash is made and when it is
    // verified.
    QTest::newRow("beyond ASCII") << QStringLiteral("κλειδί ☂") << QStringLiteral("κλειδί ☂") << true;
}

void tst_WebAccess::hashVerifies()
{
    QFETCH(QString, password);
    QFETCH(QString, tried);
    QFETCH(bool, accepted);
    // Few iterations: the cost is the stored hash's, and this tests the comparison.
    const QString stored = PasswordHash::make(password, 10);
    QCOMPARE(PasswordHash::verify(tried, stored), accepted);
}

void tst_WebAccess::hashIsSaltedAndHidesThePassword()
{
    const QString first = PasswordHash::make(QStringLiteral("sofa and shack"));
    const QString second = PasswordHash::make(QStringLiteral("sofa and shack"));
    // The same password gives two different texts because each call takes a new salt; both still
    // verify below.
    QVERIFY(first != second);
    QVERIFY(first.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::Iterations)));
    QVERIFY(!first.contains(QLatin1String("sofa")));
    // Base64 would hide the password from the eye only, so that form is looked for too.
    QVERIFY(!first.contains(QString::fromLatin1(QByteArray("sofa and shack").toBase64())));
    QVERIFY(PasswordHash::verify(QStringLiteral("sofa and shack"), first));
    // A line break after the stored hash, as at the end of a text file, must not spoil it.
    QVERIFY(PasswordHash::verify(QStringLiteral("sofa and shack"), second + QLatin1Char('\n')));
}

void tst_WebAccess::onlyHashesAreTaken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isHash");
    // Made-up salt and key of 16 and 32 bytes. isHash() judges the form alone, so no password
    // needs to belong to them.
    const QString salt = QString::fromLatin1(QByteArray(16, 's').toBase64());
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    QTest::newRow("a hash") << QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, key) << true;
    QTest::newRow("a password in the clear") << "sofa and shack" << false;
    QTest::newRow("another scheme") << QStringLiteral("md5$1000$%1$%2").arg(salt, key) << false;
    QTest::newRow("no iterations") << QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key) << false;
    // 2000000000 still fits a 32-bit int, so it takes an upper limit on iterations, not a failed
    // conversion, to refuse it.
    QTest::newRow("iterations that would take minutes") << QStringLiteral("pbkdf2-sha256$2000000000$%1$%2").arg(salt, key)
                                                        << false;
    // 20 of the 44 characters are still valid base64, for 15 bytes, so the key's length has to be
    // checked.
    QTest::newRow("a key cut short") << QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, key.left(20)) << false;
    QTest::newRow("not base64") << QStringLiteral("pbkdf2-sha256$1000$!!!!$%1").arg(key) << false;
    QTest::newRow("a field too many") << QStringLiteral("pbkdf2-sha256$1000$%1$%2$x").arg(salt, key) << false;
}

void tst_WebAccess::onlyHashesAreTaken()
{
    QFETCH(QString, text);
    QFETCH(bool, isHash);
    QCOMPARE(PasswordHash::isHash(text), isHash);
    // The text is tried as its own password: a fallback to plain comparison would let it in.
    if (!isHash)
        QVERIFY(!PasswordHash::verify(text, text));
}

void tst_WebAccess::sessionsComeFromTheirCookie_data()
{
    QTest::addColumn<QByteArray>("cookies"); // %1: the token
    QTest::addColumn<bool>("taken");
    QTest::newRow("alone") << QByteArray("vexar_session=%1") << true;
    QTest::newRow("among others") << QByteArray("theme=dark; vexar_session=%1; lang=en") << true;
    QTest::newRow("no cookie") << QByteArray() << false;
    QTest::newRow("another name") << QByteArray("other_session=%1") << false;
    // The cookie's whole name must match; a search for the text "vexar_session=" would find it
    // here.
    QTest::newRow("a name ending the same") << QByteArray("xvexar_session=%1") << false;
    QTest::newRow("a forged token") << QByteArray("vexar_session=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") << false;
    QTest::newRow("an empty token") << QByteArray("vexar_session=") << false;
}

void tst_WebAccess::sessionsComeFromTheirCookie()
{
    QFETCH(QByteArray, cookies);
    QFETCH(bool, taken);
    SessionStore sessions;
    const QByteArray token = sessions.open(0);
    // 32 bytes need 256 / 6 characters, rounded up to 43, with no padding.
    QCOMPARE(token.size(), 43); // 256 bits in base64url
    // The token exists only now, so it is put into the row here; rows without %1 stay as they are.
    cookies.replace("%1", token);
    QCOMPARE(sessions.take(SessionStore::tokenInCookies(cookies), 1000), taken);
}

void tst_WebAccess::sessionsEndWhenIdleOrCrowded()
{
    SessionStore sessions;
    const QByteArray used = sessions.open(0);
    const QByteArray idle = sessions.open(0);
    QVERIFY(sessions.take(used, SessionStore::IdleMs - 1));
    // Taking a session renews it. This is IdleMs - 1 after the last use, though nearly twice
    // IdleMs after opening; the idle one, never taken, has ended by then.
    QVERIFY(sessions.take(used, 2 * SessionStore::IdleMs - 2));
    QVERIFY(!sessions.take(idle, 2 * SessionStore::IdleMs - 2));
    const qint64 later = 2 * SessionStore::IdleMs;
    for (int i = 0; i < SessionStore::MaxSessions + 10; ++i)
        sessions.open(later + 1 + i);
    QCOMPARE(sessions.count(), SessionStore::MaxSessions);
    // Only MaxSessions + 22 ms have passed since the last use, so with IdleMs above that, it is
    // crowding that ended this session: the newer ones pushed it out.
    QVERIFY(!sessions.take(used, later + SessionStore::MaxSessions + 20));
}

void tst_WebAccess::failedLoginsWaitLongerEachTime()
{
    LoginThrottle throttle;
    const QHostAddress guesser(QStringLiteral("192.0.2.9"));
    const QHostAddress other(QStringLiteral("192.0.2.10"));
    QCOMPARE(throttle.waitMs(guesser, 0), 0);
    qint64 now = 0;
    const QList<qint64> waits = {1000, 2000, 4000, 8000, 16000};
    for (const qint64 wait : waits) {
        throttle.failed(guesser, now);
        QCOMPARE(throttle.waitMs(guesser, now), wait);
        QCOMPARE(throttle.waitMs(other, now), 0);
        // Moves to the exact end of the wait, when a login is allowed again. The failure count
        // outlasts the wait, so the next failure doubles it: 1000, 2000, 4000.
        now += wait;
        QCOMPARE(throttle.waitMs(guesser, now), 0);
    }
    // Forty more failures at one moment would double the wait far beyond reason; it stops at
    // MaxWaitMs.
    for (int i = 0; i < 40; ++i)
        throttle.failed(guesser, now);
    QCOMPARE(throttle.waitMs(guesser, now), LoginThrottle::MaxWaitMs);
    // A successful login clears the address's wait at once, without time passing.
    throttle.succeeded(guesser);
    QCOMPARE(throttle.waitMs(guesser, now), 0);
}

QTEST_MAIN(tst_WebAccess)
#include "tst_WebAccess.moc"
