/*
 * Turns a Windows error code into the system's message text, trimmed of surrounding whitespace, or
 * "Windows error N" when the system gives none.
 */
#include "platform/SystemReason.h"

#include <windows.h>

QString SystemReason(unsigned long error)
{
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    ::LocalFree(text);
    if (reason.isEmpty())
        reason = QStringLiteral("Windows error %1").arg(error);
    return reason;
}
