/*
 * Delivers a synchronous close event through the widget's platform window.
 */
#include "tests/support/windowsystem.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

bool closeFromWindowSystem(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    // A widget never shown may lack either one.
    if (!handle || !handle->handle())
        return false;
    return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
}
