#include "ui/platform/WindowManager.h"

// Windows has no window manager to ask before a window shows: nothing to do.
QMargins FrameExtentsBeforeShow(QWidget &)
{
    return {};
}

void KeepOffTaskbar(QWidget &) {}
