/*
 * Turns off Qt's shared-memory repaints unless the variable exists, even empty.
 */
#include "ui/x11_repaints.h"

#include <QByteArray>
#include <QtGlobal>

void sendRepaintsOverTheDisplayConnection()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}
