#include "ui/startup/WindowManager.h"

// Where windows are not X11 windows: no question to ask before the show.
QMargins FrameExtentsBeforeShow(QWidget &)
{
    return {};
}

void KeepOffTaskbar(QWidget &) {}
