// other-program STOP-FILE FILE...: another Windows program beside Kelvarro's
// window, as on a user's machine. It holds each FILE open, shared with no
// one, so that the copier meets a real sharing violation; asks the window
// every 20 ms whether it answers (WM_NULL, as Windows asks before it draws a
// window as "Not Responding"); and writes out each text the clipboard is
// given (a message box's text, copied with Ctrl+C), until STOP-FILE exists.
// Prints "held" once it holds the files, "window" once it has found the
// visible window titled "Kelvarro", "clipboard: TEXT" (lines joined by
// " / ") for each text, and at the end "longest MS", the longest the window
// left a question unanswered.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT kGiveUpMs = 10000; // an answer this late is as bad as none

BOOL CALLBACK findKelvarro(HWND window, LPARAM found)
{
    wchar_t title[16];
    if (!IsWindowVisible(window) || GetWindowTextW(window, title, 16) == 0 ||
        std::wstring(title) != L"Kelvarro")
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

long long nowMs()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return count.QuadPart * 1000 / frequency.QuadPart;
}

// The clipboard's text, its lines joined by " / ", or nothing if it holds
// none or is busy now.
std::string clipboardText()
{
    if (!OpenClipboard(nullptr))
        return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *wide = static_cast<const wchar_t *>(GlobalLock(data))) {
            text.resize(WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr));
            WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), int(text.size()), nullptr,
                                nullptr);
            GlobalUnlock(data);
        }
    }
    if (!CloseClipboard())
        std::printf("error: CloseClipboard: %lu\n", GetLastError());
    text = text.c_str(); // without the terminating zero
    std::erase(text, '\r');
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;)
        text.replace(at, 1, " / ");
    return text;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3)
        return 2;
    std::vector<HANDLE> held;
    for (int i = 2; i < argc; ++i) {
        held.push_back(CreateFileW(argv[i], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (held.back() == INVALID_HANDLE_VALUE) {
            std::printf("error: cannot hold %ls: %lu\n", argv[i], GetLastError());
            return 1;
        }
    }
    std::printf("held\n");
    std::fflush(stdout);

    HWND window = nullptr;
    while (!window && GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
        EnumWindows(findKelvarro, LPARAM(&window));
        Sleep(20);
    }
    std::printf(window ? "window\n" : "no window\n");
    std::fflush(stdout);

    long long longest = 0;
    DWORD clipboard = GetClipboardSequenceNumber();
    while (window && GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
        const long long asked = nowMs();
        DWORD_PTR result;
        const bool answered =
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kGiveUpMs, &result);
        longest = std::max(longest, answered ? nowMs() - asked : kGiveUpMs);
        if (const DWORD now = GetClipboardSequenceNumber(); now != clipboard) {
            if (const std::string text = clipboardText(); !text.empty()) {
                std::printf("clipboard: %s\n", text.c_str());
                std::fflush(stdout);
                clipboard = now;
            }
        }
        Sleep(20);
    }
    int status = 0;
    for (HANDLE file : held) {
        if (!CloseHandle(file)) {
            std::printf("error: CloseHandle: %lu\n", GetLastError());
            status = 1;
        }
    }
    std::printf("longest %lld\n", longest);
    return std::fflush(stdout) == 0 ? status : 1;
}
