#include "platform/application/Guard.h"
#include "platform/registry/SerialPortMap.h"
#include "receiver/TfrmReceiver.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The title captions the message boxes (Messages); as a display name Qt would also append
    // it to the window's own caption.
    QApplication::setApplicationName(QStringLiteral("vexar"));

    // The window reads the port list from the map, so it must be up to date first.
    // A map that cannot be saved leaves the ports listed last time; that is no reason not to start.
    runGuarded([] { SerialPortMap::refresh(); });

    TfrmReceiver frmReceiver;
    frmReceiver.show();
    return application.exec();
}
