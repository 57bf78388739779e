#include "platform/linux/GroupCommit.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/linux/Backup.h"
#include "platform/linux/CachedStatus.h"
#include "platform/linux/FreeDescriptors.h"
#include "platform/linux/InPlaceWrite.h"
#include "platform/linux/NameCase.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A group's limits: copies (bounded further by the open-file limit) and data
// not yet on disk.
constexpr long MaximumGroup = 4096;
constexpr qint64 MaximumGroupBytes = qint64(1) << 30;
// Descriptors a waiting copy holds at most (its file, and its folder unless
// others share it), and those one copy needs besides while it is made or
// committed: the source, the path's walk, the old target, a look at the
// folder, a flush.
constexpr long HeldPerCopy = 2;
constexpr long NeededForOne = 8;
// Past this many folders named into on one file system in a group, the file
// system is flushed whole where that costs no more than our own flushes.
constexpr std::size_t MaximumFolders = 64;
// From this size a copy's write-out starts as soon as it is written.
constexpr qint64 EarlyWriteOut = 1 << 20;

// As many copies as the descriptors free now leave room for, at least one.
std::size_t groupLimit()
{
    const long spare = FreeDescriptors() - NeededForOne;
    return std::size_t(std::clamp<long>(spare / HeldPerCopy, 1, MaximumGroup));
}

QString replacedMeanwhile()
{
    return QStringLiteral("it was replaced during the copy; it was left as it is");
}

QString nameNotOnDisk(int error)
{
    return QStringLiteral("its name could not be written to disk: %1").arg(SystemReason(error));
}

} // namespace

GroupCommit::GroupCommit() : m_limit(groupLimit()) {}

void GroupCommit::keyName(const WalkedPath &place, const QByteArray &name)
{
    const struct stat &folder = place.folderStatus;
    m_waitingNames.insert({folder.st_dev, folder.st_ino, name});
    m_waitingFolded.insert({folder.st_dev, folder.st_ino, CaseFolded(name)});
}

// Whether a waiting copy takes `name` in the folder of `place`: so spelled,
// or spelled in other case where the folder ignores case. The folder is
// asked only for names that differ in case alone, which few lists hold.
bool GroupCommit::takes(const WalkedPath &place, const QByteArray &name)
{
    const struct stat &folder = place.folderStatus;
    if (m_waitingNames.count({folder.st_dev, folder.st_ino, name}) != 0)
        return true;
    if (m_waitingFolded.count({folder.st_dev, folder.st_ino, CaseFolded(name)}) == 0)
        return false;
    const FileKey key{folder.st_dev, folder.st_ino};
    auto rule = m_foldersIgnoringCase.find(key);
    if (rule == m_foldersIgnoringCase.end())
        rule = m_foldersIgnoringCase.emplace(key, IgnoresCase(place.folder.get())).first;
    return rule->second;
}

bool GroupCommit::waitsFor(const WalkedPath &place, const QByteArray &backup)
{
    if (m_waiting.empty())
        return false;
    // The names' keys are taken only once a second copy comes: a group of
    // one, as copies made side by side are, does without them.
    for (; m_keyed < m_waiting.size(); ++m_keyed) {
        const WaitingCopy &waiting = m_waiting[m_keyed];
        keyName(waiting.place, waiting.place.name);
        if (!waiting.backup.isEmpty())
            keyName(waiting.place, waiting.backup);
    }
    return takes(place, place.name) || (!backup.isEmpty() && takes(place, backup)) ||
           (place.exists && m_waitingFiles.count({place.status.st_dev, place.status.st_ino}) != 0);
}

void GroupCommit::add(WaitingCopy copy, qint64 bytes)
{
    // The write-out starts now, so the disk works while the next copies are
    // made, where the commit will wait for this file's data on its own: a
    // large copy, one a journal commit is to carry, or one to be flushed by
    // itself because much else waits to be written. Any error is heard then.
    const int fd = copy.written().get();
    // A scratch file is where its folder is; a target written in place may
    // be a file mounted over its name.
    struct stat status = copy.place.folderStatus;
    if (copy.kind == WaitingCopy::InPlace)
        ::fstat(fd, &status); // of an open file: a failure leaves the folder's
    copy.device = status.st_dev;
    const StorageFlush flush = flushFor(copy.device, fd);
    if (bytes >= EarlyWriteOut || flush == StorageFlush::Journal ||
        (flush == StorageFlush::Local && !wholeFlush(copy.device, fd)))
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_waitingBytes += bytes;
    if (copy.place.exists)
        m_waitingFiles.insert({copy.place.status.st_dev, copy.place.status.st_ino});
    m_waiting.push_back(std::move(copy));
}

bool GroupCommit::full() const
{
    return m_waiting.size() >= m_limit || m_waitingBytes >= MaximumGroupBytes;
}

void GroupCommit::commit()
{
    // The content first: a name given before its content is on disk could
    // name an empty file after a crash.
    std::vector<QString> failures(m_waiting.size());
    std::vector<int> dataErrors(m_waiting.size());
    // Where a journal commit is to carry the group, every copy's data goes
    // to the disk first: all started, then each waited for.
    for (const bool wait : {false, true})
        for (std::size_t i = 0; i < m_waiting.size(); ++i)
            if (dataErrors[i] == 0)
                dataErrors[i] = writeOut(m_waiting[i], wait);
    std::map<dev_t, int> flushed; // file system, errno of its flush
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        WaitingCopy &copy = m_waiting[i];
        if (const int error = dataErrors[i] ? dataErrors[i] : settle(copy, flushed))
            failures[i] = copy.kind == WaitingCopy::InPlace ? InPlaceFailureReason(error)
                                                            : SystemReason(error);
    }
    keepBackups(failures);
    for (std::size_t i = 0; i < m_waiting.size(); ++i)
        if (failures[i].isEmpty())
            failures[i] = name(m_waiting[i]);
    flushNames(failures);
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        WaitingCopy &copy = m_waiting[i];
        QString &failure = failures[i];
        // An unnamed file kept its descriptor to be named through it.
        if (failure.isEmpty() && copy.written().valid() && copy.written().close() != 0)
            failure = SystemReason(errno);
        m_outcomes.append(
            {copy.target,
             failure.isEmpty()
                 ? QString()
                 : Failure(Failure::Action::Copy, copy.target, failure).description()});
    }
    m_waiting.clear();
    m_keyed = 0;
    m_waitingNames.clear();
    m_waitingFolded.clear();
    m_waitingFiles.clear();
    m_waitingBytes = 0;
    m_flushes.clear();
    m_foldersIgnoringCase.clear();
    m_littleElseToFlush = -1;
    m_limit = groupLimit();
}

StorageFlush GroupCommit::flushFor(dev_t device, int fd)
{
    const auto known = m_flushes.find(device);
    if (known != m_flushes.end())
        return known->second;
    return m_flushes.emplace(device, StorageFlushFor(fd, device)).first->second;
}

// Whether the file system is flushed whole, once for the group.
bool GroupCommit::wholeFlush(dev_t device, int fd)
{
    if (flushFor(device, fd) != StorageFlush::Local)
        return false;
    if (m_littleElseToFlush < 0)
        m_littleElseToFlush = LittleElseToFlush(m_waitingBytes);
    return m_littleElseToFlush == 1;
}

// Starts, or with `wait` waits for, the write-out of a copy's data to the
// disk (not yet past its cache), where a journal commit is to carry it: 0
// or the errno.
int GroupCommit::writeOut(WaitingCopy &copy, bool wait)
{
    if (copy.kind == WaitingCopy::InPlace ||
        flushFor(copy.device, copy.written().get()) != StorageFlush::Journal)
        return 0;
    const unsigned flags =
        wait ? SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER
             : SYNC_FILE_RANGE_WRITE;
    return ::sync_file_range(copy.written().get(), 0, 0, flags) == 0 ? 0 : errno;
}

// Puts a copy's content on its storage and hears every error the file system
// has for it, before its name is given: 0 or the errno.
int GroupCommit::settle(WaitingCopy &copy, std::map<dev_t, int> &flushed)
{
    UniqueFd &written = copy.written();
    const StorageFlush flush = flushFor(copy.device, written.get());
    // Where a journal commit carries it, its data is on the disk already and
    // the folder's flush empties the disk's cache.
    const bool carried = flush == StorageFlush::Journal && copy.kind != WaitingCopy::InPlace;
    if (!carried && wholeFlush(copy.device, written.get())) {
        auto [whole, first] = flushed.try_emplace(copy.device, 0);
        if (first && ::syncfs(written.get()) != 0)
            whole->second = errno;
        if (whole->second != 0)
            return whole->second;
    } else if (!carried && flush != StorageFlush::None && ::fdatasync(written.get()) != 0) {
        return errno;
    }
    // A FUSE server or a network file system may report a failed write only
    // when the file is closed. A descriptor no longer needed is closed; an
    // unnamed file's, needed to name it, is duplicated and the duplicate
    // closed, which asks the same question (local file systems have nothing
    // to say at a close).
    if (copy.kind == WaitingCopy::InPlace || !copy.scratch.name.isEmpty())
        return written.close() == 0 ? 0 : errno;
    if (flush != StorageFlush::EachFile)
        return 0;
    const int duplicate = ::fcntl(written.get(), F_DUPFD_CLOEXEC, 0);
    return duplicate >= 0 && ::close(duplicate) == 0 ? 0 : errno;
}

// Keeps each old file that is to be backed up under its backup name too, and
// puts those names on disk before any copy takes a target's name: after a
// crash the old content is there under the backup's name. A backup that
// cannot be made fails its copy, the target left as it is.
void GroupCommit::keepBackups(std::vector<QString> &failures)
{
    std::map<FileKey, std::vector<std::size_t>> folders; // folder, its backups
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        WaitingCopy &copy = m_waiting[i];
        if (!failures[i].isEmpty() || copy.backup.isEmpty())
            continue;
        if (const int error =
                LinkBackup(copy.place, copy.backup, copy.backupReplaces, copy.targetMoved)) {
            failures[i] =
                error == ESTALE
                    ? replacedMeanwhile()
                    : QStringLiteral("its backup could not be made: %1").arg(SystemReason(error));
            continue;
        }
        const struct stat &folder = copy.place.folderStatus;
        folders[{folder.st_dev, folder.st_ino}].push_back(i);
    }
    for (const auto &[folder, copies] : folders)
        if (const int error = flushFolder(copies, false))
            for (const std::size_t i : copies)
                failures[i] = QStringLiteral("its backup's name could not be written to disk: %1")
                                  .arg(SystemReason(error));
}

// Gives a flushed copy its name; the reason it could not, or nothing.
QString GroupCommit::name(WaitingCopy &copy) const
{
    const QByteArray &name = copy.place.name;
    if (copy.kind == WaitingCopy::New) {
        if (!copy.scratch.linkAs(name))
            return errno == EEXIST ? QStringLiteral("a file of that name appeared during the "
                                                    "copy; it was left as it is")
                                   : SystemReason(errno);
    } else if (copy.kind == WaitingCopy::Replace) {
        struct stat now {};
        if (!copy.targetMoved &&
            (CachedStatus(copy.place.folder.get(), name.constData(), AT_SYMLINK_NOFOLLOW, now) !=
                 0 ||
             now.st_dev != copy.place.status.st_dev || now.st_ino != copy.place.status.st_ino))
            return replacedMeanwhile();
        if (!copy.scratch.renameOver(name)) {
            const QString reason = SystemReason(errno);
            // The old file goes back to its name, which it left for its backup.
            if (copy.targetMoved &&
                ::renameat2(copy.place.folder.get(), copy.backup.constData(),
                            copy.place.folder.get(), name.constData(), RENAME_NOREPLACE) != 0)
                return reason + QStringLiteral("; the old file is left as its backup");
            return reason;
        }
    }
    return {};
}

// Flushes the folders that got names, so that after a crash each copy
// counted is there under its name: each folder, or its whole file system
// where the group named into many folders there and that flush costs no
// more than our own. A name whose folder could not be flushed fails its copy.
void GroupCommit::flushNames(std::vector<QString> &failures)
{
    std::map<FileKey, std::vector<std::size_t>> folders; // folder, its copies
    std::map<dev_t, std::size_t> foldersOn;
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        if (!failures[i].isEmpty() || m_waiting[i].kind == WaitingCopy::InPlace)
            continue; // no new name
        const struct stat &folder = m_waiting[i].place.folderStatus;
        auto &copies = folders[{folder.st_dev, folder.st_ino}];
        if (copies.empty())
            ++foldersOn[folder.st_dev];
        copies.push_back(i);
    }
    std::map<dev_t, int> wholeFlushes; // file system, errno of its flush
    for (const auto &[folder, copies] : folders) {
        const dev_t device = folder.first;
        const bool whole = foldersOn[device] > MaximumFolders &&
                           wholeFlush(device, m_waiting[copies.front()].place.folder.get());
        int error = 0;
        if (!whole) {
            error = flushFolder(copies, false);
        } else {
            auto [flush, first] = wholeFlushes.try_emplace(device, 0);
            if (first)
                flush->second = flushFolder(copies, true);
            error = flush->second;
        }
        if (error != 0)
            for (const std::size_t i : copies)
                failures[i] = nameNotOnDisk(error);
    }
}

// Flushes the folder the waiting `copies` were named into, or with `whole`
// its file system: 0 or the errno.
int GroupCommit::flushFolder(const std::vector<std::size_t> &copies, bool whole)
{
    const int at = m_waiting[copies.front()].place.folder.get();
    const UniqueFd folder(::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid() && whole)
        return ::syncfs(folder.get()) == 0 ? 0 : errno;
    // EINVAL: a file system that has no flush for a folder, nor needs one.
    if (folder.valid())
        return ::fsync(folder.get()) == 0 || errno == EINVAL ? 0 : errno;
    const int error = errno;
    // A folder we may write but not read: each copy's file still open (one
    // named through its descriptor), whose flush writes its new name too
    // where a journal or log holds names (ext4, XFS, btrfs).
    bool flushedAny = false;
    for (const std::size_t i : copies) {
        if (!m_waiting[i].written().valid())
            continue;
        if (::fsync(m_waiting[i].written().get()) != 0)
            return errno;
        flushedAny = true;
    }
    return flushedAny ? 0 : error;
}
