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

std::wstring nameIn(const std::wstring &path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}

QString shown(const std::wstring &path)
{
    return QString::fromStdWString(nameIn(path));
}

// A name beside the target that nothing has, after the scratch's own
// random part: ReplaceFileW would replace a file of that name.
std::wstring backupBeside(const std::wstring &target, const std::wstring &scratch)
{
    const std::wstring folder = target.substr(0, target.find_last_of(L'\\') + 1);
    const std::wstring scratchName = nameIn(scratch);
    const std::wstring random = scratchName.substr(scratchName.find_last_of(L'-') + 1);
    std::wstring backup = folder + L".kelvarro-old-" + random;
    for (int n = 1; ::GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES; ++n)
        backup = folder + L".kelvarro-old-" + random + L"-" + std::to_wstring(n);
    return backup;
}

// 0 when the target could be moved now, else why not: checked before the
// scratch is closed, so that waiting for another program to let go of the
// target keeps the scratch marked for deletion. (Under Wine each refused
// ReplaceFileW also left an empty "rf....tmp" beside the target.)
DWORD movable(const std::wstring &target)
{
    UniqueHandle file(::CreateFileW(target.c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.valid() ? 0 : ::GetLastError();
}

// Opens the closed scratch again as it was made: shared with no one and
// deleted when closed.
DWORD reopen(Scratch &scratch)
{
    scratch.file.reset(::CreateFileW(scratch.path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
    if (!scratch.file.valid())
        return ::GetLastError();
    return SetDeleteOnClose(scratch.file.get(), true) ? 0 : ::GetLastError();
}

// The target replaced: the backup of its old content goes.
QString removeBackup(const std::wstring &backup)
{
    const DWORD error = RetryWhileShared([&] {
        return ::DeleteFileW(backup.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND
                   ? 0
                   : ::GetLastError();
    });
    if (error == 0)
        return {};
    return QStringLiteral("it was copied, but its old content is left in \"%1\", which could not "
                          "be deleted: %2")
        .arg(shown(backup), SystemReason(error));
}

} // namespace

BOOL SystemReplace(const wchar_t *target, const wchar_t *replacement, const wchar_t *backup)
{
    return ::ReplaceFileW(target, replacement, backup, 0, nullptr, nullptr);
}

namespace {

// ReplaceTarget, the old file moved to `backup` and, unless `keep`, deleted
// there once the target is replaced.
QString replaceVia(Scratch &scratch, const std::wstring &target, DWORD attributes,
                   ReplaceCall replace, RetryPause pause, const std::wstring &backup, bool keep)
{
    // Refused for sharing, ReplaceFileW has changed nothing yet; a target
    // another program holds is refused as one it could not remove, which
    // changes nothing either.
    DWORD error = 0; // as ReplaceFileW gave it, for the failure's text
    RetryWhileShared(
        [&]() -> DWORD {
            error = !scratch.file.valid() ? reopen(scratch) : 0;
            if (error == 0)
                error = movable(target);
            if (error != 0)
                return error;
            // ReplaceFileW opens the scratch itself: kept from here on, but
            // hidden.
            if (!SetDeleteOnClose(scratch.file.get(), false) || !scratch.file.close())
                return error = ::GetLastError();
            error = replace(target.c_str(), scratch.path.c_str(), backup.c_str())
                        ? 0
                        : ::GetLastError();
            return error == ERROR_UNABLE_TO_REMOVE_REPLACED ? ERROR_SHARING_VIOLATION : error;
        },
        pause);
    if (error == 0) {
        keepAttributes(target, attributes);
        return keep ? QString() : removeBackup(backup);
    }
    const QString reason = SystemReason(error);
    if (scratch.file.valid())
        return reason; // nothing was touched, and the scratch goes with its handle
    // After ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 the target is the backup, and
    // whatever holds its name is not it; after the others (1176 included,
    // a backup being asked for) the target is there, as it was.
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
        ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ::DeleteFileW(scratch.path.c_str());
        return reason;
    }
    if (::MoveFileExW(scratch.path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        keepAttributes(target, attributes);
        const QString left = keep ? QString() : removeBackup(backup);
        return QStringLiteral("%1; the new content was moved to its name instead, and may "
                              "lack the old file's permissions and streams%2")
            .arg(reason, left.isEmpty() ? QString() : QStringLiteral("; ") + left);
    }
    // The old content, where ReplaceFileW had moved it away, back to its name.
    if (::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(scratch.path.c_str());
        return reason;
    }
    // Seen, so that it can be found.
    ::SetFileAttributesW(scratch.path.c_str(), FILE_ATTRIBUTE_NORMAL);
    const bool backedUp = ::GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES;
    return QStringLiteral("%1; the new content was kept beside it as \"%2\"%3")
        .arg(reason, shown(scratch.path),
             backedUp ? QStringLiteral(", the old as \"%1\"").arg(shown(backup)) : QString());
}

} // namespace

QString ReplaceTarget(Scratch &scratch, const std::wstring &target, DWORD attributes,
                      ReplaceCall replace, RetryPause pause, const std::wstring &keepAs)
{
    if (keepAs.empty())
        return replaceVia(scratch, target, attributes, replace, pause,
                          backupBeside(target, scratch.path), false);
    // Whether ReplaceFileW replaces a file at the backup's name is not said:
    // an older backup is moved out of its way first.
    std::wstring aside;
    if (::GetFileAttributesW(keepAs.c_str()) != INVALID_FILE_ATTRIBUTES) {
        aside = backupBeside(target, scratch.path);
        if (!::MoveFileExW(keepAs.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH))
            return QStringLiteral("its backup could not be made: %1")
                .arg(SystemReason(::GetLastError()));
    }
    const QString failure = replaceVia(scratch, target, attributes, replace, pause, keepAs, true);
    if (aside.empty())
        return failure;
    if (failure.isEmpty())
        return removeBackup(aside);
    if (!::MoveFileExW(aside.c_str(), keepAs.c_str(), MOVEFILE_WRITE_THROUGH))
        return QStringLiteral("%1; its older backup was left as \"%2\"").arg(failure, shown(aside));
    return failure;
}
