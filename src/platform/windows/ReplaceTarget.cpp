#include "platform/windows/ReplaceTarget.h"

#include "platform/SystemReason.h"
#include "platform/windows/SharingRetry.h"

namespace {

// Windows' ReplaceFileW keeps the attributes already; Wine's does not.
void keepAttributes(const std::wstring &target, DWORD attributes)
{
    constexpr DWORD settable = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes & settable;
    if ((::GetFileAttributesW(target.c_str()) & settable) != kept)
        ::SetFileAttributesW(target.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
}

} // namespace

BOOL SystemReplace(const wchar_t *target, const wchar_t *replacement)
{
    return ::ReplaceFileW(target, replacement, nullptr, 0, nullptr, nullptr);
}

QString ReplaceTarget(Scratch &scratch, const std::wstring &target, DWORD attributes,
                      ReplaceCall replace, RetryPause pause)
{
    // ReplaceFileW opens the scratch itself: kept from here on, but hidden.
    if (!SetDeleteOnClose(scratch.file.get(), false))
        return SystemReason(::GetLastError()); // and it goes with its handle
    if (!scratch.file.close()) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(scratch.path.c_str());
        return SystemReason(error);
    }
    // Refused for sharing, ReplaceFileW has changed nothing yet; a target
    // another program holds is refused as one it could not remove, which
    // changes nothing either.
    DWORD error = 0;
    RetryWhileShared(
        [&] {
            error = replace(target.c_str(), scratch.path.c_str()) ? 0 : ::GetLastError();
            return error == ERROR_UNABLE_TO_REMOVE_REPLACED ? ERROR_SHARING_VIOLATION : error;
        },
        pause);
    if (error == 0) {
        keepAttributes(target, attributes);
        return {};
    }
    const QString reason = SystemReason(error);
    // Whatever holds the name after these two errors, it may not be the
    // target; after the others the target is there, as it was.
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
        ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ::DeleteFileW(scratch.path.c_str());
        return reason;
    }
    if (::MoveFileExW(scratch.path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        keepAttributes(target, attributes);
        return QStringLiteral("%1; the new content was moved to its name instead, and may "
                              "lack the old file's permissions and streams")
            .arg(reason);
    }
    // Seen, so that it can be found.
    ::SetFileAttributesW(scratch.path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return QStringLiteral("%1; the new content was kept beside it as \"%2\"")
        .arg(reason,
             QString::fromStdWString(scratch.path.substr(scratch.path.find_last_of(L'\\') + 1)));
}
