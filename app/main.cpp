#include "app/CommandLine.h"
#include "monitor/TrafficLog.h"
#include "platform/application/Errors.h"
#include "platform/application/Guard.h"
#include "platform/registry/SerialPortMap.h"
#include "receiver/TfrmReceiver.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

QStringList argumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before the application object, which would need a display.
    const CommandLine commandLine(argumentList(argc, argv));
    if (!commandLine.startsProgram())
        return commandLine.finish();

    QApplication application(argc, argv);
    // The title captions the message boxes (Messages); as a display name Qt would also append
    // it to the window's own caption. The name is also the window's class (WM_CLASS), which the
    // desktop entry's StartupWMClass names so that taskbars group the window under its entry.
    QApplication::setApplicationName(QStringLiteral("vexar"));
    // Wayland compositors match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vexar.Vexar"));

    // The window reads the port list from the map, so it must be up to date first.
    // A map that cannot be saved leaves the ports listed last time; that is no reason not to start.
    runGuarded([] { SerialPortMap::refresh(); });

    TfrmReceiver frmReceiver;
    std::unique_ptr<TrafficLog> civLog;
    if (!commandLine.civLogPath().isEmpty()) {
        try {
            civLog = std::make_unique<TrafficLog>(frmReceiver.Link(), commandLine.civLogPath());
        } catch (const Error& error) {
            // Asked for a log and unable to keep it: say so rather than run without it.
            std::fprintf(stderr, "vexar: %s\n", qPrintable(error.message()));
            return 1;
        }
    }
    frmReceiver.show();
    return application.exec();
}
