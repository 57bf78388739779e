#pragma once

#include "platform/SystemReason.h"

#include <QString>

#include <string>
#include <utility>
#include <windows.h>

// An open file handle, closed when it goes.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : m_handle(handle) {}
    UniqueHandle(UniqueHandle &&other) noexcept
        : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
    {
    }
    UniqueHandle &operator=(UniqueHandle &&other) noexcept
    {
        reset(std::exchange(other.m_handle, INVALID_HANDLE_VALUE));
        return *this;
    }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;
    ~UniqueHandle() { reset(); }

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    // Closes the handle now: false, with GetLastError() set, if that failed.
    bool close()
    {
        const bool closed = !valid() || ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (valid())
            ::CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// `path` in the form that lifts the 260-character limit ("\\?\C:\...",
// "\\?\UNC\server\share\..."): absolute, with backslashes. Empty when the
// system cannot make it absolute.
std::wstring LongPath(const QString &path);

// Opens `path` (long form) without reading or writing, to ask what it is.
// Links are followed; folders open too.
UniqueHandle OpenForQuery(const std::wstring &path);
