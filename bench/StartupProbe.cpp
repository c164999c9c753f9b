// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the vexar program with LD_PRELOAD by the start-up benchmark; does nothing unless
// VEXAR_PROBE_OUT names a file. It writes the monotonic time at which the main window has been
// shown and painted for the first time. With VEXAR_PROBE_PORT set it then does what an operator
// would: chooses that port, switches on and tunes a few steps, and writes whether the radio was
// found. Then it lets the program idle for VEXAR_PROBE_LINGER_MS and quits, so that the program
// ends the ordinary way and its peak memory is that of a short session.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class StartupProbe : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_exposed && event->type() == QEvent::Expose && watched->isWindowType()
            && static_cast<QWindow*>(watched)->isExposed()) {
            m_exposed = true;
            // The expose event paints the window; a call posted now runs once that is done.
            QMetaObject::invokeMethod(this, &StartupProbe::shown, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void shown()
    {
        report(QStringLiteral("shown_ns=%1").arg(monotonicNs()));
        if (qEnvironmentVariableIsSet("VEXAR_PROBE_PORT"))
            exercise(qEnvironmentVariable("VEXAR_PROBE_PORT"));
        QTimer::singleShot(qEnvironmentVariableIntValue("VEXAR_PROBE_LINGER_MS"), qApp, &QCoreApplication::quit);
    }

    void exercise(const QString& port)
    {
        QWidget* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("frmReceiver"))
                window = widget;
        }
        auto* ports = window ? window->findChild<QComboBox*>(QStringLiteral("comboPort")) : nullptr;
        auto* power = window ? window->findChild<QAbstractButton*>(QStringLiteral("swOpen")) : nullptr;
        if (!ports || !power) {
            report(QStringLiteral("connected=0"));
            return;
        }
        ports->setCurrentIndex(ports->findText(port));
        power->click(); // the search runs inside
        const bool connected = window->property("Ready").toBool();
        report(QStringLiteral("connected=%1").arg(connected ? 1 : 0));
        if (!connected)
            return;
        QWidget* pair = window->findChild<QWidget*>(QStringLiteral("frequd10K"));
        auto* up = pair ? pair->findChild<QAbstractButton*>(QStringLiteral("up")) : nullptr;
        for (int i = 0; up && i < 10; ++i)
            up->click(); // each waits for its reply
    }

    static void report(const QString& line)
    {
        QFile out(qEnvironmentVariable("VEXAR_PROBE_OUT"));
        if (out.open(QIODevice::Append | QIODevice::Text))
            out.write((line + QLatin1Char('\n')).toUtf8());
    }

    bool m_exposed = false;
};

void installStartupProbe()
{
    if (!qEnvironmentVariableIsSet("VEXAR_PROBE_OUT"))
        return;
    qApp->installEventFilter(new StartupProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installStartupProbe)
