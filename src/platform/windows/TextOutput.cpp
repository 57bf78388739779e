#include "platform/TextOutput.h"

#include <algorithm>
#include <windows.h>

namespace {

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
           ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode);
}

bool writeToConsole(HANDLE console, const QString &text)
{
    const auto *chars = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        // In pieces the console takes, none ending inside a surrogate pair.
        DWORD piece = static_cast<DWORD>(std::min<qsizetype>(left, 8192));
        if (piece < left && QChar::isHighSurrogate(chars[piece - 1]))
            --piece;
        DWORD written = 0;
        if (!::WriteConsoleW(console, chars, piece, &written, nullptr) || written == 0)
            return false;
        chars += written;
        left -= written;
    }
    return true;
}

// `text` in the code page `codePage`. A character it lacks is written as
// its default character ("?"), never as a look-alike ("full" for
// "ｆｕｌｌ"), which would name another file.
QByteArray inCodePage(const QString &text, UINT codePage)
{
    const auto *chars = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = int(text.size());
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int size = ::WideCharToMultiByte(codePage, flags, chars, length, nullptr, 0, nullptr, nullptr);
    if (size == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) { // code pages that take no flags
        flags = 0;
        size = ::WideCharToMultiByte(codePage, flags, chars, length, nullptr, 0, nullptr, nullptr);
    }
    if (size == 0)
        return text.toUtf8();
    QByteArray bytes(size, Qt::Uninitialized);
    ::WideCharToMultiByte(codePage, flags, chars, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

bool WriteText(std::FILE *stream, const QString &text)
{
    // Only a standard stream may be a console, and the system is asked for
    // its handle: the C library's answer fails hard for a program started
    // without one.
    const HANDLE handle = stream == stdout   ? ::GetStdHandle(STD_OUTPUT_HANDLE)
                          : stream == stderr ? ::GetStdHandle(STD_ERROR_HANDLE)
                                             : INVALID_HANDLE_VALUE;
    if (isConsole(handle)) {
        // What the C library still holds for the console goes first.
        return std::fflush(stream) == 0 && writeToConsole(handle, text);
    }
    // A pipe is read by the program that started this one, which cmd and
    // Windows PowerShell decode in the console's output code page when there
    // is a console; a file, and a pipe without a console, get UTF-8, which
    // the list reader takes back.
    const UINT codePage = ::GetFileType(handle) == FILE_TYPE_PIPE ? ::GetConsoleOutputCP() : 0;
    const QByteArray bytes =
        codePage != 0 && codePage != CP_UTF8 ? inCodePage(text, codePage) : text.toUtf8();
    const auto size = static_cast<size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stream) == size;
}
