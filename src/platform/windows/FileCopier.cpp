#include "platform/FileCopier.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/windows/FileContent.h"
#include "platform/windows/FileIdentity.h"
#include "platform/windows/GroupCommit.h"
#include "platform/windows/OpenRegular.h"
#include "platform/windows/SharingRetry.h"

#include <QDir>

#include <algorithm>
#include <map>

struct FileCopier::Impl {
    QString sourcePath;
    GroupCommit group;
    mutable bool sourceHeld = false; // by another program, past the retries
    bool keepExisting = false;
    BackupNaming backup;
    // The numbers a dry run, which makes no backups, has given, by path in one case.
    std::map<QString, qulonglong> claimed;

    UniqueHandle openSource(const QString &target, FILE_STANDARD_INFO &info) const;
    void refuseExisting(const QString &target, const TargetState &state, HANDLE source) const;
    std::wstring backupFor(const QString &target, const TargetState &state, HANDLE source,
                           bool dryRun = false);
};

FileCopier::FileCopier(const QString &sourcePath) : d(std::make_unique<Impl>())
{
    d->sourcePath = sourcePath;
}

FileCopier::~FileCopier() = default;

// The source as it is now, by its path.
UniqueHandle FileCopier::Impl::openSource(const QString &target, FILE_STANDARD_INFO &info) const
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

// Refuses what must be left alone.
void FileCopier::Impl::refuseExisting(const QString &target, const TargetState &state,
                                      HANDLE source) const
{
    if (state.attributes & FILE_ATTRIBUTE_DIRECTORY)
        FailCopy(target, QStringLiteral("it is a folder"));
    // Told apart by their indexes where those differ, else by their whole
    // identities (asked only of an existing target: a new one cannot be the
    // source).
    const ULONGLONG sourceIndex = FileIndexOf(source);
    if (state.index == 0 || sourceIndex == 0 || state.index == sourceIndex) {
        const UniqueHandle existing = OpenForQuery(state.path);
        FileIdentity targetIdentity, sourceIdentity;
        if (!existing.valid() || !IdentityOf(existing.get(), state.path, targetIdentity))
            FailCopy(target, SystemReason(::GetLastError()));
        if (!IdentityOf(source, LongPath(sourcePath), sourceIdentity))
            FailCopy(target,
                     Failure(Failure::Action::Read, sourcePath, SystemReason(::GetLastError()))
                         .asReason());
        if (targetIdentity == sourceIdentity)
            FailCopy(target, QStringLiteral("it is the file being copied"));
    }
    // Replacing by rename would get past the read-only attribute, and some
    // file systems ignore it for writing too: it is checked here.
    if (state.attributes & FILE_ATTRIBUTE_READONLY)
        FailCopy(target, SystemReason(ERROR_ACCESS_DENIED));
}

// Where the old file of the existing target `state` is to be kept (long
// form), or nowhere.
std::wstring FileCopier::Impl::backupFor(const QString &target, const TargetState &state,
                                         HANDLE source, bool dryRun)
{
    if (!backup.wanted() || !state.exists)
        return {};
    const std::size_t nameAt = state.path.find_last_of(L'\\') + 1;
    const QString name = QString::fromStdWString(state.path.substr(nameAt));
    qulonglong highest = 0;
    if (backup.numbers()) {
        WIN32_FIND_DATAW found{};
        const std::wstring pattern = state.path + L".~*~";
        const HANDLE listing = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                                  FindExSearchNameMatch, nullptr, 0);
        const DWORD opened = listing == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
        if (opened != 0 && opened != ERROR_FILE_NOT_FOUND)
            FailCopy(target,
                     QStringLiteral("its backup could not be named: %1").arg(SystemReason(opened)));
        if (listing != INVALID_HANDLE_VALUE) {
            do {
                // The search ignores case, as the names do.
                qulonglong number = 0;
                const QString entry = QString::fromWCharArray(found.cFileName);
                if (NumberedBackupOf(entry, number).compare(name, Qt::CaseInsensitive) == 0)
                    highest = std::max(highest, number);
            } while (::FindNextFileW(listing, &found));
            const DWORD error = ::GetLastError();
            ::FindClose(listing);
            if (error != ERROR_NO_MORE_FILES)
                FailCopy(
                    target,
                    QStringLiteral("its backup could not be named: %1").arg(SystemReason(error)));
        }
    }
    if (dryRun && backup.numbers()) {
        qulonglong &given = claimed[QString::fromStdWString(state.path).toCaseFolded()];
        highest = std::max(highest, given);
        if (highest > 0 || backup.control == BackupNaming::Control::Numbered)
            given = highest + 1;
    }
    const std::wstring path =
        state.path.substr(0, nameAt) + BackupName(name, backup, highest).toStdWString();
    const UniqueHandle there = OpenForQuery(path);
    FileIdentity backupIdentity, sourceIdentity;
    if (there.valid() && IdentityOf(there.get(), path, backupIdentity) &&
        IdentityOf(source, LongPath(sourcePath), sourceIdentity) &&
        backupIdentity == sourceIdentity)
        FailCopy(target, QStringLiteral("its backup would replace the file being copied"));
    return path;
}

void FileCopier::keepExistingTargets()
{
    d->keepExisting = true;
}

void FileCopier::backUpTargets(const BackupNaming &naming)
{
    d->backup = naming;
}

bool FileCopier::check(const QString &target, QString *backup)
{
    FILE_STANDARD_INFO sourceInfo{};
    const UniqueHandle source = d->openSource(target, sourceInfo);
    const TargetState state = FindTarget(target);
    if (backup)
        backup->clear();
    if (state.exists) {
        if (d->keepExisting)
            return false;
        d->refuseExisting(target, state, source.get());
        const std::wstring path = d->backupFor(target, state, source.get(), true);
        if (backup && !path.empty())
            *backup =
                target.left(std::max(target.lastIndexOf(u'/'), target.lastIndexOf(u'\\')) + 1) +
                QString::fromStdWString(path.substr(path.find_last_of(L'\\') + 1));
        return true;
    }
    const DWORD folder = ::GetFileAttributesW(state.folder.c_str());
    if (folder == INVALID_FILE_ATTRIBUTES)
        FailCopy(target, SystemReason(::GetLastError()));
    if (!(folder & FILE_ATTRIBUTE_DIRECTORY))
        FailCopy(target, SystemReason(ERROR_PATH_NOT_FOUND));
    return true;
}

bool FileCopier::remoteTarget(const QString &target)
{
    // The volume the target is on: a share by its UNC path, or a drive
    // letter mapped to one. Asked in the plain form, which GetDriveTypeW
    // takes for a volume's root.
    const std::wstring path = QDir::toNativeSeparators(target).toStdWString();
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = ::GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = ::GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return false;
    std::wstring volume(length + 1, L'\0');
    return ::GetVolumePathNameW(full.c_str(), volume.data(), DWORD(volume.size())) &&
           ::GetDriveTypeW(volume.c_str()) == DRIVE_REMOTE;
}

bool FileCopier::start(const QString &target)
{
    FILE_STANDARD_INFO sourceInfo{};
    const UniqueHandle source = d->openSource(target, sourceInfo);
    const LONGLONG size = sourceInfo.EndOfFile.QuadPart;
    WaitingCopy copy;
    copy.target = target;
    copy.state = FindTarget(target);
    copy.backup = d->backupFor(target, copy.state, source.get());
    // The same file twice in one group (the same name in any case, or the
    // same existing file by another name), or one whose backup takes the
    // name of another: the first copy gets its name before the second sees
    // what is there.
    if (d->group.waitsFor(copy.state, copy.backup)) {
        d->group.commit();
        copy.state = FindTarget(target);
        copy.backup = d->backupFor(target, copy.state, source.get());
    }
    copy.backupReplaces = copy.backup == copy.state.path + d->backup.suffix.toStdWString();
    // A backup is the old file itself, so the copy is always a new file
    // taking its name: never written in place.
    const bool backingUp = !copy.backup.empty();
    if (copy.state.exists && d->keepExisting)
        return false;
    if (copy.state.exists) {
        d->refuseExisting(target, copy.state, source.get());
        copy.kind = WaitingCopy::Replace;
    }

    // A target with more hard links is written in place: a rename would
    // part it from its other names (which a backup keeps).
    DWORD error = 0;
    if (copy.kind == WaitingCopy::New || copy.state.links == 1 || backingUp) {
        error = CreateScratch(copy.state.folder, copy.scratch);
    }
    if (copy.scratch.file.valid()) {
        if (const DWORD failed = WriteNewContent(source.get(), copy.scratch.file.get(), size))
            FailCopy(target, SystemReason(failed));
    } else if (copy.kind == WaitingCopy::New || backingUp ||
               (error != 0 && error != ERROR_ACCESS_DENIED)) {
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
        copy.kind = WaitingCopy::InPlace;
        copy.written = std::move(out); // flushed and closed with its group
    }
    d->group.add(std::move(copy), size);
    return true;
}

bool FileCopier::shouldCommit() const
{
    return d->group.full();
}

QList<FileCopier::Outcome> FileCopier::commit()
{
    d->group.commit();
    return d->group.takeOutcomes();
}

QList<FileCopier::Outcome> FileCopier::takeFinished()
{
    return d->group.takeOutcomes();
}
