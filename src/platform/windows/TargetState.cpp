#include "platform/windows/TargetState.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/windows/FileIdentity.h"
#include "platform/windows/RealPath.h"
#include "platform/windows/TargetName.h"

TargetState FindTarget(const QString &target)
{
    if (const QString problem = TargetNameProblem(target); !problem.isEmpty())
        FailCopy(target, problem);
    TargetState state;
    state.path = LongPath(target);
    if (state.path.empty())
        FailCopy(target, SystemReason(::GetLastError()));
    bool dangling = false;
    const UniqueHandle existing = OpenFollowingLinks(state.path, dangling);
    if (existing.valid()) {
        if (::GetFileType(existing.get()) != FILE_TYPE_DISK)
            FailCopy(target, QStringLiteral("it is not a regular file"));
        FILE_BASIC_INFO basic{};
        FILE_STANDARD_INFO standard{};
        if (!::GetFileInformationByHandleEx(existing.get(), FileBasicInfo, &basic, sizeof basic) ||
            !::GetFileInformationByHandleEx(existing.get(), FileStandardInfo, &standard,
                                            sizeof standard))
            FailCopy(target, SystemReason(::GetLastError()));
        state.attributes = basic.FileAttributes;
        state.links = standard.NumberOfLinks;
        // Replaced where it is and by its own name: a link stays and its
        // file gets the copy; a short name or other case does not rename it.
        state.path = RealPath(existing.get(), state.path);
        if (state.path.empty())
            FailCopy(target, SystemReason(::GetLastError()));
        state.index = FileIndexOf(existing.get());
        state.exists = true;
    } else if (dangling) {
        FailCopy(target, QStringLiteral("not writing through dangling symbolic link"));
    } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        FailCopy(target, SystemReason(error)); // no folder, no access, a bad name
    }
    state.folder = state.path.substr(0, state.path.find_last_of(L'\\') + 1);
    return state;
}

bool StillThere(const TargetState &state)
{
    // Its index where it has one, and its path: a file by the same index on
    // another volume mounted there instead would have another path.
    const UniqueHandle file = OpenForQuery(state.path);
    const auto folded = [](const std::wstring &path) {
        return QString::fromStdWString(path).toCaseFolded();
    };
    return file.valid() && FileIndexOf(file.get()) == state.index &&
           folded(RealPath(file.get(), state.path)) == folded(state.path);
}
