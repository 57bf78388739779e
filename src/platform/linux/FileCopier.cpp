#include "platform/FileCopier.h"

#include "base/Failure.h"
#include "platform/NarrowNames.h"
#include "platform/SystemReason.h"
#include "platform/linux/Backup.h"
#include "platform/linux/ExistingTarget.h"
#include "platform/linux/FileContent.h"
#include "platform/linux/GroupCommit.h"
#include "platform/linux/InPlaceWrite.h"
#include "platform/linux/OpenRegular.h"
#include "platform/linux/PathBytes.h"
#include "platform/linux/StorageFlush.h"
#include "platform/linux/TargetIdentity.h"
#include "platform/linux/TargetName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

WalkedPath resolve(const QString &target, FolderCache &folders)
{
    if (const QString problem = TargetNameProblem(target); !problem.isEmpty())
        FailCopy(target, problem);
    return WalkPath(PathBytes(target), target, folders);
}

} // namespace

struct FileCopier::Impl {
    QString sourcePath;
    QByteArray sourceName; // as the system takes it
    QString sourceProblem; // what is wrong with the path itself, once for the run
    GroupCommit group;
    FolderCache folders;
    UniqueFd source; // the source as last opened
    dev_t sourceDevice = 0;
    ino_t sourceInode = 0;
    bool sourceCoherent = false; // what the held descriptor reads is the file now
    bool keepExisting = false;
    BackupNaming backup;
    NumberedBackups numbered;

    int openSource(const QString &target, struct stat &status);
    QByteArray backupFor(const QString &target, const WalkedPath &place,
                         const struct stat &sourceStatus, bool dryRun = false);
};

FileCopier::FileCopier(const QString &sourcePath) : d(std::make_unique<Impl>())
{
    d->sourcePath = sourcePath;
    d->sourceName = PathBytes(sourcePath);
    d->sourceProblem = TargetNameProblem(sourcePath);
}

FileCopier::~FileCopier() = default;

// The source as its path leads now: on a local disk, whose page cache is
// the file, the file already open while the path still leads to it; else
// opened anew, since FUSE and network file systems may make what they
// cached agree with the file only when it is opened. `status` is the
// file's as it is now.
int FileCopier::Impl::openSource(const QString &target, struct stat &status)
{
    QString reason = sourceProblem;
    if (reason.isEmpty() && source.valid() && sourceCoherent &&
        ::stat(sourceName.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_dev == sourceDevice && status.st_ino == sourceInode)
        return source.get();
    if (reason.isEmpty())
        if (const int error = OpenRegular(sourcePath, source, status))
            reason = OpenRegularReason(error);
    if (!reason.isEmpty()) {
        source.reset();
        FailCopy(target, Failure(Failure::Action::Read, sourcePath, reason).asReason());
    }
    sourceDevice = status.st_dev;
    sourceInode = status.st_ino;
    sourceCoherent = StorageFlushFor(source.get(), status.st_dev) != StorageFlush::EachFile;
    return source.get();
}

// The name the old file at `place` is to be kept under, or none.
QByteArray FileCopier::Impl::backupFor(const QString &target, const WalkedPath &place,
                                       const struct stat &sourceStatus, bool dryRun)
{
    if (!backup.wanted() || !place.exists)
        return {};
    const QByteArray name = numbered.nameFor(place, backup, dryRun);
    if (name.isEmpty())
        FailCopy(target,
                 QStringLiteral("its backup could not be named: %1").arg(SystemReason(errno)));
    struct stat there {};
    if (::fstatat(place.folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        there.st_dev == sourceStatus.st_dev && there.st_ino == sourceStatus.st_ino)
        FailCopy(target, QStringLiteral("its backup would replace the file being copied"));
    return name;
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
    struct stat sourceStatus {};
    const int source = d->openSource(target, sourceStatus);
    const WalkedPath place = resolve(target, d->folders);
    if (backup)
        backup->clear();
    if (place.exists) {
        if (d->keepExisting)
            return false;
        CheckExistingTarget(target, place, source, sourceStatus, d->sourceName);
        const QByteArray name = d->backupFor(target, place, sourceStatus, true);
        if (name.isEmpty())
            return true;
        if (backup)
            *backup = target.left(target.lastIndexOf(u'/') + 1) + NarrowNameText(name);
    }
    // A new name here: the copy's, or the old file's backup.
    if (::faccessat(place.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        FailCopy(target, SystemReason(errno));
    return true;
}

bool FileCopier::remoteTarget(const QString &target)
{
    try {
        // The folder alone: the name is the copy's to look up.
        const FolderCache &folder = WalkFolder(PathBytes(target), target, d->folders);
        return StorageFlushFor(folder.folder.get(), folder.status.st_dev) == StorageFlush::EachFile;
    } catch (const Failure &) {
        return false;
    }
}

bool FileCopier::start(const QString &target)
{
    struct stat sourceStatus {};
    const int source = d->openSource(target, sourceStatus);
    WaitingCopy copy;
    copy.target = target;
    copy.place = resolve(target, d->folders);
    copy.backup = d->backupFor(target, copy.place, sourceStatus);
    // One target twice in one group (a name repeated, another spelling of
    // it, another path to the file), or one whose backup takes the name of
    // another: the first copy gets its name before the second sees what is
    // there.
    if (d->group.waitsFor(copy.place, copy.backup)) {
        d->group.commit();
        copy.place = resolve(target, d->folders);
        copy.backup = d->backupFor(target, copy.place, sourceStatus);
    }
    copy.backupReplaces = copy.backup == copy.place.name + PathBytes(d->backup.suffix);
    // A backup is the old file itself, so the copy is always a new file
    // taking its name: never written in place.
    const bool backingUp = !copy.backup.isEmpty();
    if (copy.place.exists && d->keepExisting)
        return false;
    const auto write = [&](int out) {
        if (const int error = CopyFileContent(source, sourceStatus, out, true))
            FailCopy(target, SystemReason(error));
    };

    if (!copy.place.exists) {
        copy.scratch = CreateScratch(copy.place.folder.get(), sourceStatus.st_mode & 0777);
        if (!copy.scratch.fd.valid())
            FailCopy(target, SystemReason(errno));
        write(copy.scratch.fd.get());
    } else {
        CheckExistingTarget(target, copy.place, source, sourceStatus, d->sourceName);
        AskServerForWriting(target, copy.place);
        copy.kind = WaitingCopy::Replace;
        if (copy.place.status.st_nlink == 1 || backingUp) {
            const struct stat &old = copy.place.status;
            // Open to whom the old file lets in only once it has the old
            // owner and group: made with the old mode where it is ours and
            // our group's as made, else ours alone until then.
            const bool ours = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
            copy.scratch = CreateScratch(copy.place.folder.get(), ours ? old.st_mode & 0777 : 0600);
            if (!copy.scratch.fd.valid() && ((errno != EACCES && errno != EPERM) || backingUp))
                FailCopy(target, SystemReason(errno));
            if (copy.scratch.fd.valid())
                GiveInodeFlags(copy.scratch.fd.get(), copy.place);
        }
        Scratch staged; // the whole new content, when it cannot take the target's place
        if (copy.scratch.fd.valid()) {
            write(copy.scratch.fd.get());
            const bool same = GiveIdentity(copy.scratch.fd.get(), copy.place);
            if (!same && !backingUp)
                staged = std::move(copy.scratch);
            // Else as cp's new file: ours, with the old file's permissions.
            else if (!same &&
                     ::fchmod(copy.scratch.fd.get(), copy.place.status.st_mode & 0777) != 0)
                FailCopy(target, SystemReason(errno));
        }
        if (!copy.scratch.fd.valid()) {
            UniqueFd out = OpenTargetForWriting(target, copy.place);
            WriteInPlace(target, source, out.get(), sourceStatus.st_size, copy.place.folder.get(),
                         std::move(staged));
            copy.kind = WaitingCopy::InPlace;
            copy.inPlace = std::move(out);
        }
    }
    copy.place.file
        .reset(); // no longer needed: a waiting copy holds its file and at most its folder
    d->group.add(std::move(copy), sourceStatus.st_size);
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
