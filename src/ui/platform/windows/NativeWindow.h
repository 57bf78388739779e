#pragma once

#include <windows.h>

class QWidget;

// The Windows window that holds `widget`, made now if it has none yet; none
// without a widget, or where Qt draws elsewhere than in Windows' windows
// (the offscreen platform of headless runs).
HWND NativeWindowOf(QWidget *widget);
