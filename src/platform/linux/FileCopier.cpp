#include "platform/FileCopier.h"

#include "base/Failure.h"
#include "platform/NarrowNames.h"
#include "platform/SystemReason.h"
#include "platform/linux/ExistingTarget.h"
#include "platform/linux/FileContent.h"
#include "platform/linux/GroupCommit.h"
#include "platform/linux/InPlaceWrite.h"
#include "platform/linux/OpenRegular.h"
#include "platform/linux/PathBytes.h"
#include "platform/linux/StorageFlush.h"
#include "platform/linux/TargetIdentity.h"
#include "platform/linux/TargetName.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read without setting it: setting, even briefly, would widen the mode of a
// file another thread creates meanwhile.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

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
    mode_t umask = 022;
    GroupCommit group;
    FolderCache folders;
    UniqueFd source; // the source as last opened
    dev_t sourceDevice = 0;
    ino_t sourceInode = 0;
    bool sourceCoherent = false; // what the held descriptor reads is the file now
    bool keepExisting = false;

    int openSource(const QString &target, struct stat &status);
};

FileCopier::FileCopier(const QString &sourcePath) : d(std::make_unique<Impl>())
{
    d->sourcePath = sourcePath;
    d->sourceName = PathBytes(sourcePath);
    d->sourceProblem = TargetNameProblem(sourcePath);
    d->umask = currentUmask();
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

void FileCopier::keepExistingTargets()
{
    d->keepExisting = true;
}

bool FileCopier::check(const QString &target)
{
    struct stat sourceStatus {};
    const int source = d->openSource(target, sourceStatus);
    const WalkedPath place = resolve(target, d->folders);
    if (place.exists) {
        if (d->keepExisting)
            return false;
        OpenExistingTarget(target, place, source, sourceStatus, d->sourceName, false);
        return true;
    }
    if (::faccessat(place.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        FailCopy(target, SystemReason(errno));
    return true;
}

bool FileCopier::start(const QString &target)
{
    struct stat sourceStatus {};
    const int source = d->openSource(target, sourceStatus);
    WaitingCopy copy;
    copy.target = target;
    copy.place = resolve(target, d->folders);
    // One target twice in one group (a name repeated, another spelling of
    // it, another path to the file): the first copy gets its name before the
    // second sees what is there.
    if (d->group.waitsFor(copy.place)) {
        d->group.commit();
        copy.place = resolve(target, d->folders);
    }
    if (copy.place.exists && d->keepExisting)
        return false;
    const auto write = [&](int out) {
        if (const int error = CopyFileContent(source, sourceStatus, out, true))
            FailCopy(target, SystemReason(error));
    };

    if (!copy.place.exists) {
        copy.scratch =
            CreateScratch(copy.place.folder.get(), sourceStatus.st_mode & 0777, d->umask);
        if (!copy.scratch.fd.valid())
            FailCopy(target, SystemReason(errno));
        write(copy.scratch.fd.get());
    } else {
        UniqueFd out = OpenExistingTarget(target, copy.place, source, sourceStatus, d->sourceName);
        copy.kind = WaitingCopy::Replace;
        if (copy.place.status.st_nlink == 1) {
            copy.scratch = CreateScratch(copy.place.folder.get(), 0600, 0);
            if (!copy.scratch.fd.valid() && errno != EACCES && errno != EPERM)
                FailCopy(target, SystemReason(errno));
            if (copy.scratch.fd.valid())
                GiveInodeFlags(copy.scratch.fd.get(), out.get());
        }
        Scratch staged; // the whole new content, when it cannot take the target's place
        if (copy.scratch.fd.valid()) {
            write(copy.scratch.fd.get());
            if (!GiveIdentity(copy.scratch.fd.get(), copy.place))
                staged = std::move(copy.scratch);
        }
        if (!copy.scratch.fd.valid()) {
            if (!out.valid())
                FailCopy(target, SystemReason(ETXTBSY));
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
