/*
 * Gives the top-level window's id as its handle, only on the windows platform.
 */
#include "ui/platform/windows/NativeWindow.h"

#include <QGuiApplication>
#include <QWidget>

HWND NativeWindowOf(QWidget *widget)
{
    if (!widget || QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(widget->window()->winId());
}
