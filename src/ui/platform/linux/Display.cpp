/*
 * Decides, before the application object exists, whether a window can be shown. There is no reason
 * when another platform plugin is asked for or a Wayland display is named. Otherwise an X display
 * must be named, and a trial connection to it must succeed. Each reason ends with the same hint.
 */
#include "ui/platform/Display.h"

#include <QtGlobal>
#include <xcb/xcb.h>

QString NoDisplayReason()
{
    const QString hint =
        QStringLiteral("; to run it anyway on a virtual one: xvfb-run -a kelvarro");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Another platform plugin asked for (offscreen, vnc) needs no display.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return {};
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("no display found (DISPLAY and WAYLAND_DISPLAY are unset)") + hint;
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool reached = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return reached
               ? QString()
               : QStringLiteral("cannot open the display %1").arg(QString::fromLocal8Bit(display)) +
                     hint;
}
