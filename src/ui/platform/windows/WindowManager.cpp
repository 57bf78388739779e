#include "ui/platform/WindowManager.h"

#include "ui/platform/windows/NativeWindow.h"

#include <QWidget>
#include <windows.h>

namespace {

// Windows 10 1607 and later size the frame for the window's monitor; older
// ones have one resolution for all.
using AdjustForDpi = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
using DpiOfWindow = UINT(WINAPI *)(HWND);

template <class Function> Function user32(const char *name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

} // namespace

// The frame Windows will draw around the window: what it adds to a client
// area for the window's styles (title bar, borders, the resize border that
// Windows 10 leaves invisible included, as GetWindowRect counts it).
QMargins FrameExtentsBeforeShow(QWidget &window)
{
    const HWND hwnd = NativeWindowOf(&window); // made now, its styles set
    if (!hwnd)
        return {};
    const auto style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const auto exStyle = DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    const auto adjustForDpi = user32<AdjustForDpi>("AdjustWindowRectExForDpi");
    const auto dpiOfWindow = user32<DpiOfWindow>("GetDpiForWindow");
    const BOOL done = adjustForDpi && dpiOfWindow
                          ? adjustForDpi(&frame, style, FALSE, exStyle, dpiOfWindow(hwnd))
                          : AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    if (!done)
        return {};
    // Device pixels, and the window's pixels are Qt's device-independent ones.
    const qreal ratio = window.devicePixelRatioF();
    return QMargins(qRound(-frame.left / ratio), qRound(-frame.top / ratio),
                    qRound(frame.right / ratio), qRound(frame.bottom / ratio));
}

// Nothing to ask of Windows before the show.
void KeepOffTaskbar(QWidget &) {}
