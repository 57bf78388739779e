#include "platform/FileCopier.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/windows/FileContent.h"
#include "platform/windows/OpenRegular.h"
#include "platform/windows/RealPath.h"
#include "platform/windows/ReplaceTarget.h"
#include "platform/windows/Scratch.h"
#include "platform/windows/SharingRetry.h"
#include "platform/windows/TargetName.h"
#include "platform/windows/WinFiles.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr std::size_t MaximumGroup = 64; // open scratch files waiting at once

// The target as found: what it is now, or that there is none.
struct TargetState {
    std::wstring path;   // long form; an existing target's real path
    std::wstring folder; // long form, with its final backslash
    bool exists = false;
    BY_HANDLE_FILE_INFORMATION info{};
};

// A copy started, waiting for its name.
struct Waiting {
    enum Kind { New, Replace, InPlace };
    QString target;
    Kind kind = New;
    TargetState state;
    Scratch scratch; // New, Replace: beside the target
};

} // namespace

struct FileCopier::Impl {
    QString sourcePath;
    std::vector<Waiting> waiting;
    QList<Outcome> settled;          // outcomes of a group named early, not yet told
    mutable bool sourceHeld = false; // by another program, past the retries

    UniqueHandle openSource(const QString &target, BY_HANDLE_FILE_INFORMATION &info) const;
    TargetState find(const QString &target) const;
    void refuseExisting(const QString &target, const TargetState &state,
                        const BY_HANDLE_FILE_INFORMATION &source) const;
    QString give(Waiting &copy, std::set<FileIdentity> &named) const;
    bool waitsFor(const TargetState &state) const;
    void nameWaiting();
};

FileCopier::FileCopier(const QString &sourcePath) : d(std::make_unique<Impl>())
{
    d->sourcePath = sourcePath;
}

FileCopier::~FileCopier() = default;

// The source as it is now, by its path.
UniqueHandle FileCopier::Impl::openSource(const QString &target,
                                          BY_HANDLE_FILE_INFORMATION &info) const
{
    UniqueHandle source;
    QString reason;
    // Once held past the retries, the source is not waited for again at
    // every target: the list would take seconds a name.
    const DWORD error =
        RetryWhileShared([&] { return OpenRegular(sourcePath, source, info, reason); },
                         sourceHeld ? [](int) { return false; } : PauseBeforeRetry);
    sourceHeld = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (error != 0)
        FailCopy(target, Failure(Failure::Action::Read, sourcePath, reason).asReason());
    return source;
}

TargetState FileCopier::Impl::find(const QString &target) const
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
        if (!::GetFileInformationByHandle(existing.get(), &state.info))
            FailCopy(target, SystemReason(::GetLastError()));
        // Replaced where it is and by its own name: a link stays and its
        // file gets the copy; a short name or other case does not rename it.
        state.path = RealPath(existing.get(), state.path);
        if (state.path.empty())
            FailCopy(target, SystemReason(::GetLastError()));
        state.exists = true;
    } else if (dangling) {
        FailCopy(target, QStringLiteral("not writing through dangling symbolic link"));
    } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        FailCopy(target, SystemReason(error)); // no folder, no access, a bad name
    }
    state.folder = state.path.substr(0, state.path.find_last_of(L'\\') + 1);
    return state;
}

// Refuses what must be left alone.
void FileCopier::Impl::refuseExisting(const QString &target, const TargetState &state,
                                      const BY_HANDLE_FILE_INFORMATION &source) const
{
    if (state.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        FailCopy(target, QStringLiteral("it is a folder"));
    if (IdentityOf(state.info) == IdentityOf(source))
        FailCopy(target, QStringLiteral("it is the file being copied"));
    // Replacing by rename would get past the read-only attribute, and some
    // file systems ignore it for writing too: it is checked here.
    if (state.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        FailCopy(target, SystemReason(ERROR_ACCESS_DENIED));
}

void FileCopier::check(const QString &target)
{
    BY_HANDLE_FILE_INFORMATION source{};
    d->openSource(target, source);
    const TargetState state = d->find(target);
    if (state.exists) {
        d->refuseExisting(target, state, source);
        return;
    }
    const DWORD folder = ::GetFileAttributesW(state.folder.c_str());
    if (folder == INVALID_FILE_ATTRIBUTES)
        FailCopy(target, SystemReason(::GetLastError()));
    if (!(folder & FILE_ATTRIBUTE_DIRECTORY))
        FailCopy(target, SystemReason(ERROR_PATH_NOT_FOUND));
}

void FileCopier::start(const QString &target)
{
    BY_HANDLE_FILE_INFORMATION sourceInfo{};
    const UniqueHandle source = d->openSource(target, sourceInfo);
    const LONGLONG size =
        (LONGLONG(sourceInfo.nFileSizeHigh) << 32) | LONGLONG(sourceInfo.nFileSizeLow);
    Waiting copy;
    copy.target = target;
    copy.state = d->find(target);
    // The same file twice in one group (the same name in any case, or the
    // same existing file by another name): the first copy gets its name
    // before the second sees what is there.
    if (d->waitsFor(copy.state)) {
        d->nameWaiting();
        copy.state = d->find(target);
    }
    if (copy.state.exists) {
        d->refuseExisting(target, copy.state, sourceInfo);
        copy.kind = Waiting::Replace;
    }

    // A target with more hard links is written in place: a rename would
    // part it from its other names.
    DWORD error = 0;
    if (copy.kind == Waiting::New || copy.state.info.nNumberOfLinks == 1) {
        error = CreateScratch(copy.state.folder, copy.scratch);
    }
    if (copy.scratch.file.valid()) {
        if (const DWORD failed = WriteNewContent(source.get(), copy.scratch.file.get(), size))
            FailCopy(target, SystemReason(failed));
    } else if (copy.kind == Waiting::New || (error != 0 && error != ERROR_ACCESS_DENIED)) {
        FailCopy(target, SystemReason(error));
    } else {
        // The folder takes no new file, but the target may be written.
        UniqueHandle out;
        if (const DWORD error = RetryWhileShared([&] {
                out.reset(::CreateFileW(copy.state.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
                return out.valid() ? 0 : ::GetLastError();
            }))
            FailCopy(target, SystemReason(error));
        bool touched = false;
        if (const DWORD failed = WriteInPlace(source.get(), out.get(), touched))
            FailCopy(target, touched ? QStringLiteral("%1 (it was being written in place and may "
                                                      "be incomplete)")
                                           .arg(SystemReason(failed))
                                     : SystemReason(failed));
        copy.kind = Waiting::InPlace;
    }
    d->waiting.push_back(std::move(copy));
}

bool FileCopier::shouldCommit() const
{
    return d->waiting.size() >= MaximumGroup;
}

// Gives a started copy its name; the failure's text, empty on success.
QString FileCopier::Impl::give(Waiting &copy, std::set<FileIdentity> &named) const
{
    if (copy.kind == Waiting::InPlace)
        return {};
    UniqueHandle now = OpenForQuery(copy.state.path);
    BY_HANDLE_FILE_INFORMATION there{};
    const bool exists = now.valid() && ::GetFileInformationByHandle(now.get(), &there);
    now.reset(); // the rename below must find the target unopened
    // Failed here, the scratch goes when its handle closes.
    if (copy.kind == Waiting::Replace) {
        if (!exists || IdentityOf(there) != IdentityOf(copy.state.info))
            return QStringLiteral("it was replaced during the copy; it was left as it is");
        if (QString failure =
                ReplaceTarget(copy.scratch, copy.state.path, copy.state.info.dwFileAttributes);
            !failure.isEmpty())
            return failure;
    } else if (exists && !named.count(IdentityOf(there))) {
        return QStringLiteral("a file of that name appeared during the copy; it was left as it is");
    } else if (QString failure = NameScratch(copy.scratch, copy.state.path, exists);
               !failure.isEmpty()) {
        return failure; // (listed twice in one group, the later copy replaces the earlier)
    }
    const UniqueHandle made = OpenForQuery(copy.state.path);
    BY_HANDLE_FILE_INFORMATION madeInfo{};
    if (made.valid() && ::GetFileInformationByHandle(made.get(), &madeInfo))
        named.insert(IdentityOf(madeInfo));
    return {};
}

bool FileCopier::Impl::waitsFor(const TargetState &state) const
{
    const QString path = QString::fromStdWString(state.path);
    return std::any_of(waiting.cbegin(), waiting.cend(), [&](const Waiting &copy) {
        return (state.exists && copy.state.exists &&
                IdentityOf(copy.state.info) == IdentityOf(state.info)) ||
               QString::fromStdWString(copy.state.path).compare(path, Qt::CaseInsensitive) == 0;
    });
}

void FileCopier::Impl::nameWaiting()
{
    std::set<FileIdentity> named;
    for (Waiting &copy : waiting) {
        const QString failure = give(copy, named);
        settled.append({copy.target,
                        failure.isEmpty()
                            ? QString()
                            : Failure(Failure::Action::Copy, copy.target, failure).description()});
    }
    waiting.clear();
}

QList<FileCopier::Outcome> FileCopier::commit()
{
    d->nameWaiting();
    return std::exchange(d->settled, {});
}
