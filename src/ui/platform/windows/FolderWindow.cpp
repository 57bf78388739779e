#include "ui/platform/FolderWindow.h"

#include "ui/platform/windows/NativeWindow.h"
#include "ui/platform/windows/ShellPath.h"

#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

// The shell's default action on the folder, owned by the window, started in
// C:\, shown in its current size and place. The wide-character call, so that
// a folder whose name the ANSI code page lacks opens too.
bool ShowFolderWindow(const QString &folder, QWidget *owner)
{
    const QString quoted = ShellFolderPath(folder);
    const HINSTANCE result =
        ShellExecuteW(NativeWindowOf(owner), nullptr, reinterpret_cast<LPCWSTR>(quoted.utf16()),
                      nullptr, L"C:\\", SW_SHOW);
    // Greater than 32 on success, as Windows documents it.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
