#include "platform/FileCopier.h"
#include "platform/NameText.h"

#include "base/Failure.h"
#include "platform/CopyFailure.h"
#include "platform/linux/FileContent.h"
#include "platform/linux/PathWalk.h"
#include "platform/linux/SameFile.h"
#include "platform/linux/TargetIdentity.h"
#include "platform/linux/UniqueFd.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// A group's limits: open files (three a copy at most) and data not yet on disk.
constexpr std::size_t MaximumGroup = 4096;
constexpr qint64 MaximumGroupBytes = qint64(1) << 30;
// Folders whose new names are flushed one by one at the end; past this many,
// their file systems are flushed whole instead.
constexpr std::size_t MaximumFolders = 64;
constexpr off_t EarlyWriteBack = 1 << 20;

// Why `name` cannot be handed to the OS unchanged; empty when it can. The OS
// stops at a NUL, and text that does not survive encoding would name some
// other file, so such names are refused rather than shortened or altered.
QString nameProblem(const QString &name)
{
    if (const QString problem = NameTextProblem(name); !problem.isEmpty())
        return problem;
    if (QFile::decodeName(QFile::encodeName(name)) != name)
        return QStringLiteral("the name contains text that cannot be part of a file name");
    return {};
}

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

std::size_t groupLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return MaximumGroup;
    return std::clamp<std::size_t>((files.rlim_cur - 32) / 3, 1, MaximumGroup);
}

QByteArray randomScratchName()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = QFile::encodeName(FileCopier::scratchPrefix());
    for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return name;
}

// A file being written for a target: unnamed where the file system can,
// else under a scratch name, removed again on every way out but a commit.
struct Scratch {
    int folder = -1;
    UniqueFd fd;
    QByteArray name; // empty: unnamed (O_TMPFILE)

    Scratch() = default;
    Scratch(Scratch &&other) noexcept
        : folder(other.folder), fd(std::move(other.fd)), name(std::exchange(other.name, {}))
    {
    }
    Scratch &operator=(Scratch &&other) noexcept
    {
        discard();
        folder = other.folder;
        fd = std::move(other.fd);
        name = std::exchange(other.name, {});
        return *this;
    }
    ~Scratch() { discard(); }

    void discard()
    {
        if (!name.isEmpty())
            ::unlinkat(folder, name.constData(), 0);
        name.clear();
        fd.reset();
    }

    // Gives the content a name in its folder, never taking the name from a
    // file that has it; false (errno set) when it cannot.
    bool linkAs(const QByteArray &target)
    {
        bool linked = name.isEmpty()
                          ? ::linkat(AT_FDCWD, procPath(fd.get()).constData(), folder,
                                     target.constData(), AT_SYMLINK_FOLLOW) == 0
                          : ::linkat(folder, name.constData(), folder, target.constData(), 0) == 0;
        if (!linked && !name.isEmpty() && (errno == EPERM || errno == EOPNOTSUPP))
            linked = renameNoReplace(target);
        const int error = errno;
        if (!name.isEmpty())
            ::unlinkat(folder, std::exchange(name, {}).constData(), 0);
        errno = error;
        return linked;
    }

    // For a file system without hard links (FAT, exFAT): a rename that
    // refuses to replace, or, where the system has none, one after looking.
    bool renameNoReplace(const QByteArray &target)
    {
        if (::renameat2(folder, name.constData(), folder, target.constData(), RENAME_NOREPLACE) ==
            0) {
            name.clear();
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        struct stat there {};
        if (::fstatat(folder, target.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return false;
        }
        if (errno != ENOENT ||
            ::renameat(folder, name.constData(), folder, target.constData()) != 0)
            return false;
        name.clear();
        return true;
    }

    // Puts the content in place of `target`; false (errno set) when it cannot.
    bool renameOver(const QByteArray &target)
    {
        if (name.isEmpty()) {
            // An unnamed file cannot replace a name directly: a scratch name
            // stands for it for as long as the rename takes.
            for (int tries = 0; name.isEmpty(); ++tries) {
                const QByteArray candidate = randomScratchName();
                if (::linkat(AT_FDCWD, procPath(fd.get()).constData(), folder,
                             candidate.constData(), AT_SYMLINK_FOLLOW) == 0)
                    name = candidate;
                else if (errno != EEXIST || tries > 100)
                    return false;
            }
        }
        if (::renameat(folder, name.constData(), folder, target.constData()) != 0)
            return false;
        name.clear();
        return true;
    }
};

// Starts a file for a target in `folder`. Returns an invalid descriptor
// (errno set) when the folder takes no new file.
Scratch createScratch(int folder, mode_t mode, mode_t umask)
{
    Scratch scratch;
    scratch.folder = folder;
    // The creation mode is masked by the umask (or the folder's default ACL),
    // as for any new file.
    scratch.fd.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (scratch.fd.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return scratch;
    // No unnamed files here: a scratch name, short so that a target close to
    // NAME_MAX still leaves room for it.
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray name = randomScratchName();
        scratch.fd.reset(::openat(folder, name.constData(),
                                  O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (scratch.fd.valid()) {
            scratch.name = name;
            if (::fchmod(scratch.fd.get(), mode & ~umask) != 0 && errno != EPERM &&
                errno != EOPNOTSUPP) {
                const int error = errno;
                scratch.discard();
                errno = error;
            }
            return scratch;
        }
        if (errno != EEXIST)
            break;
    }
    return scratch;
}

// A copy started, waiting for its name.
struct Waiting {
    enum Kind { New, Replace, InPlace };
    QString target;
    Kind kind = New;
    WalkedPath place;
    Scratch scratch;  // New, Replace
    UniqueFd inPlace; // InPlace: the target, open for writing
    int syncFd() const { return kind == InPlace ? inPlace.get() : scratch.fd.get(); }
};

// Where a copy's name goes: its folder and the name in it.
std::tuple<dev_t, ino_t, QByteArray> nameKey(const WalkedPath &place)
{
    struct stat folder {};
    ::fstat(place.folder.get(), &folder);
    return {folder.st_dev, folder.st_ino, place.name};
}

} // namespace

struct FileCopier::Impl {
    QString sourcePath;
    mode_t umask = 022;
    std::size_t groupLimit = MaximumGroup;
    std::vector<Waiting> waiting;
    qint64 waitingBytes = 0;
    QList<Outcome> settled; // outcomes of a group committed early, not yet told
    std::set<std::tuple<dev_t, ino_t, QByteArray>> waitingNames; // folder and name

    // Where names were given since the last finish(): the folders, open for
    // flushing, or where there were too many, a file on each file system.
    std::map<std::pair<dev_t, ino_t>, UniqueFd> folders;
    std::map<dev_t, UniqueFd> fileSystems;

    UniqueFd openSource(const QString &target, struct stat &status) const;
    WalkedPath walk(const QString &target) const;
    UniqueFd refuseExisting(const QString &target, const WalkedPath &place, int source,
                            const struct stat &sourceStatus) const;
    void remember(const Waiting &copy);
    bool waitsFor(const WalkedPath &place) const;
    void commitWaiting();
};

FileCopier::FileCopier(const QString &sourcePath) : d(std::make_unique<Impl>())
{
    d->sourcePath = sourcePath;
    d->umask = currentUmask();
    d->groupLimit = groupLimit();
}

FileCopier::~FileCopier() = default;

QString FileCopier::scratchPrefix()
{
    return QStringLiteral(".kelvarro-scratch-");
}

// The source as it is now, by its path.
UniqueFd FileCopier::Impl::openSource(const QString &target, struct stat &status) const
{
    const auto cannotRead = [&](const QString &reason) {
        FailCopy(target, QStringLiteral("cannot read \"%1\": %2").arg(sourcePath, reason));
    };
    if (const QString problem = nameProblem(sourcePath); !problem.isEmpty())
        cannotRead(problem);
    // O_NONBLOCK so that a FIFO given as source cannot block us waiting for
    // a writer; it is refused below as not a regular file.
    UniqueFd fd(::open(QFile::encodeName(sourcePath).constData(),
                       O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        cannotRead(SystemReason(errno));
    if (::fstat(fd.get(), &status) != 0)
        cannotRead(SystemReason(errno));
    if (S_ISDIR(status.st_mode))
        cannotRead(SystemReason(EISDIR));
    if (!S_ISREG(status.st_mode))
        cannotRead(QStringLiteral("it is not a regular file"));
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags != -1)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

WalkedPath FileCopier::Impl::walk(const QString &target) const
{
    if (const QString problem = nameProblem(target); !problem.isEmpty())
        FailCopy(target, problem);
    return WalkPath(QFile::encodeName(target), target);
}

// Refuses what must be left alone; gives the target open for writing, or
// an invalid descriptor where only a rename can replace it (a running
// program's file).
UniqueFd FileCopier::Impl::refuseExisting(const QString &target, const WalkedPath &place,
                                          int source, const struct stat &sourceStatus) const
{
    const struct stat &old = place.status;
    // A FIFO would block on open and renaming over a device node would
    // replace it with a plain file: leave every non-regular file alone.
    if (!S_ISREG(old.st_mode))
        FailCopy(target, QStringLiteral("it is not a regular file"));
    if (IsSameFile(place, source, sourceStatus))
        FailCopy(target, QStringLiteral("it is the file being copied"));
    // Root may write any file, but one with no write bit at all was made
    // read-only on purpose.
    if ((old.st_mode & 0222) == 0)
        FailCopy(target, SystemReason(EACCES));
    UniqueFd out(::open(procPath(place.file.get()).constData(),
                        O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!out.valid() && errno != ETXTBSY)
        FailCopy(target, SystemReason(errno));
    return out;
}

void FileCopier::Impl::remember(const Waiting &copy)
{
    struct stat folder {};
    ::fstat(copy.place.folder.get(), &folder);
    const std::pair key{folder.st_dev, folder.st_ino};
    if (folders.count(key) || fileSystems.count(folder.st_dev))
        return;
    if (folders.size() < MaximumFolders) {
        UniqueFd open(::open(procPath(copy.place.folder.get()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (open.valid()) {
            folders.emplace(key, std::move(open));
            return;
        }
    }
    fileSystems.emplace(folder.st_dev, UniqueFd(::fcntl(copy.syncFd(), F_DUPFD_CLOEXEC, 0)));
}

void FileCopier::check(const QString &target)
{
    struct stat sourceStatus {};
    const UniqueFd source = d->openSource(target, sourceStatus);
    const WalkedPath place = d->walk(target);
    if (place.exists) {
        d->refuseExisting(target, place, source.get(), sourceStatus);
        return;
    }
    if (::access(procPath(place.folder.get()).constData(), W_OK | X_OK) != 0)
        FailCopy(target, SystemReason(errno));
}

void FileCopier::start(const QString &target)
{
    struct stat sourceStatus {};
    const UniqueFd source = d->openSource(target, sourceStatus);
    Waiting copy;
    copy.target = target;
    copy.place = d->walk(target);
    // A name twice in one group: the first copy gets its name before the
    // second sees what is there.
    if (d->waitsFor(copy.place)) {
        d->commitWaiting();
        copy.place = d->walk(target);
    }
    const mode_t newMode = sourceStatus.st_mode & 0777;

    if (!copy.place.exists) {
        copy.scratch = createScratch(copy.place.folder.get(), newMode, d->umask);
        if (!copy.scratch.fd.valid())
            FailCopy(target, SystemReason(errno));
        if (const int error = CopyFileContent(source.get(), copy.scratch.fd.get(), true))
            FailCopy(target, SystemReason(error));
    } else {
        UniqueFd out = d->refuseExisting(target, copy.place, source.get(), sourceStatus);
        copy.kind = Waiting::Replace;
        if (copy.place.status.st_nlink == 1) {
            copy.scratch = createScratch(copy.place.folder.get(), 0600, 0);
            if (!copy.scratch.fd.valid() && errno != EACCES && errno != EPERM)
                FailCopy(target, SystemReason(errno));
        }
        if (copy.scratch.fd.valid()) {
            if (const int error = CopyFileContent(source.get(), copy.scratch.fd.get(), true))
                FailCopy(target, SystemReason(error));
            if (!GiveIdentity(copy.scratch.fd.get(), copy.place))
                copy.scratch.discard();
        }
        if (!copy.scratch.fd.valid()) {
            if (!out.valid())
                FailCopy(target, SystemReason(ETXTBSY));
            // Reserved first, so a full disk fails before the old content is touched.
            if (::fallocate(out.get(), FALLOC_FL_KEEP_SIZE, 0, sourceStatus.st_size) != 0 &&
                (errno == ENOSPC || errno == EDQUOT))
                FailCopy(target, SystemReason(errno));
            if (const int error = CopyFileContent(source.get(), out.get(), false))
                FailCopy(target, QStringLiteral("%1 (it was being written in place and may be "
                                                "incomplete)")
                                     .arg(SystemReason(error)));
            copy.kind = Waiting::InPlace;
            copy.inPlace = std::move(out);
        }
    }
    // A large copy's write-back starts now, so the disk works while the next
    // copies are made rather than all at the flush.
    if (sourceStatus.st_size >= EarlyWriteBack)
        ::sync_file_range(copy.syncFd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    d->waitingBytes += sourceStatus.st_size;
    d->waitingNames.insert(nameKey(copy.place));
    d->waiting.push_back(std::move(copy));
}

bool FileCopier::shouldCommit() const
{
    return d->waiting.size() >= d->groupLimit || d->waitingBytes >= MaximumGroupBytes;
}

bool FileCopier::Impl::waitsFor(const WalkedPath &place) const
{
    return waitingNames.count(nameKey(place)) != 0;
}

QList<FileCopier::Outcome> FileCopier::commit()
{
    d->commitWaiting();
    return std::exchange(d->settled, {});
}

void FileCopier::Impl::commitWaiting()
{
    // The content first: a name given before its content is on disk could
    // name an empty file after a crash. One flush for each file system in
    // the group: a flush for each file costs a disk cache flush each, and
    // only a whole file system's flush is sure to cover every file on all
    // file systems (btrfs logs each file on its own).
    std::map<dev_t, int> flushed; // file system, errno of its flush
    std::vector<int> flushErrors;
    for (const Waiting &copy : waiting) {
        struct stat written {};
        ::fstat(copy.syncFd(), &written);
        const dev_t device = written.st_dev;
        if (!flushed.count(device))
            flushed[device] = ::syncfs(copy.syncFd()) == 0 ? 0 : errno;
        flushErrors.push_back(flushed[device]);
    }

    for (std::size_t i = 0; i < waiting.size(); ++i) {
        Waiting &copy = waiting[i];
        Outcome outcome{copy.target, {}};
        const auto failed = [&](const QString &reason) {
            outcome.failure = CopyFailureText(copy.target, reason);
        };
        const QByteArray &name = copy.place.name;
        if (flushErrors[i] != 0) {
            failed(SystemReason(flushErrors[i]));
        } else if (copy.kind == Waiting::New) {
            if (!copy.scratch.linkAs(name))
                failed(errno == EEXIST ? QStringLiteral("a file of that name appeared during "
                                                        "the copy; it was left as it is")
                                       : SystemReason(errno));
        } else if (copy.kind == Waiting::Replace) {
            struct stat now {};
            if (::fstatat(copy.place.folder.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) !=
                    0 ||
                now.st_dev != copy.place.status.st_dev || now.st_ino != copy.place.status.st_ino)
                failed(QStringLiteral("it was replaced during the copy; it was left as it is"));
            else if (!copy.scratch.renameOver(name))
                failed(SystemReason(errno));
        }
        if (outcome.failure.isEmpty())
            remember(copy);
        settled.append(outcome);
    }
    waiting.clear();
    waitingNames.clear();
    waitingBytes = 0;
}

void FileCopier::finish()
{
    // The names given: each folder flushed, or its whole file system.
    int error = 0;
    for (const auto &[key, fd] : d->folders)
        if (::fsync(fd.get()) != 0 && errno != EINVAL && error == 0)
            error = errno;
    for (const auto &[device, fd] : d->fileSystems)
        if (::syncfs(fd.get()) != 0 && error == 0)
            error = errno;
    d->folders.clear();
    d->fileSystems.clear();
    if (error != 0)
        throw Failure(QStringLiteral("The copies could not all be written to disk: %1")
                          .arg(SystemReason(error)));
}
