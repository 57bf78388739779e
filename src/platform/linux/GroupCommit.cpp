#include "platform/linux/GroupCommit.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/linux/InPlaceWrite.h"
#include "platform/linux/NameCase.h"
#include "platform/linux/StorageFlush.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A group's limits: open files (three a copy at most) and data not yet on disk.
constexpr std::size_t MaximumGroup = 4096;
constexpr qint64 MaximumGroupBytes = qint64(1) << 30;
// Folders whose new names are flushed one by one at the end; past this many,
// their file systems are flushed whole instead where syncfs reaches the
// storage.
constexpr std::size_t MaximumFolders = 64;

std::size_t groupLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return MaximumGroup;
    return std::clamp<std::size_t>((files.rlim_cur - 32) / 3, 1, MaximumGroup);
}

} // namespace

GroupCommit::GroupCommit() : m_limit(groupLimit()) {}

GroupCommit::NameKey GroupCommit::nameKey(const WalkedPath &place)
{
    struct stat folder {};
    if (::fstat(place.folder.get(), &folder) != 0)
        return {0, 0, place.name}; // at worst a group split for nothing
    const FileKey key{folder.st_dev, folder.st_ino};
    auto rule = m_foldersIgnoringCase.find(key);
    if (rule == m_foldersIgnoringCase.end())
        rule = m_foldersIgnoringCase.emplace(key, IgnoresCase(place.folder.get())).first;
    return {folder.st_dev, folder.st_ino, rule->second ? CaseFolded(place.name) : place.name};
}

bool GroupCommit::waitsFor(const WalkedPath &place)
{
    return m_waitingNames.count(nameKey(place)) != 0 ||
           (place.exists && m_waitingFiles.count({place.status.st_dev, place.status.st_ino}) != 0);
}

void GroupCommit::add(WaitingCopy copy, qint64 bytes)
{
    m_waitingBytes += bytes;
    m_waitingNames.insert(nameKey(copy.place));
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
    std::map<dev_t, int> flushed; // file system, errno of its flush
    for (WaitingCopy &copy : m_waiting) {
        QString failure;
        if (const int error = settle(copy, flushed))
            failure = copy.kind == WaitingCopy::InPlace ? InPlaceFailureReason(error)
                                                        : SystemReason(error);
        else
            failure = name(copy);
        if (failure.isEmpty() && copy.kind != WaitingCopy::InPlace)
            remember(copy);
        // An unnamed file keeps its descriptor until named through it.
        if (failure.isEmpty() && copy.written().valid() && copy.written().close() != 0)
            failure = SystemReason(errno);
        m_outcomes.append(
            {copy.target,
             failure.isEmpty()
                 ? QString()
                 : Failure(Failure::Action::Copy, copy.target, failure).description()});
    }
    m_waiting.clear();
    m_waitingNames.clear();
    m_waitingFiles.clear();
    m_waitingBytes = 0;
}

bool GroupCommit::syncfsReaches(dev_t device, int fd)
{
    const auto known = m_syncfsReaches.find(device);
    if (known != m_syncfsReaches.end())
        return known->second;
    return m_syncfsReaches.emplace(device, SyncfsReachesStorage(fd)).first->second;
}

// Puts a copy's content on its storage and hears every error the file system
// has for it, before its name is given: 0 or the errno.
int GroupCommit::settle(WaitingCopy &copy, std::map<dev_t, int> &flushed)
{
    UniqueFd &written = copy.written();
    struct stat status {};
    if (::fstat(written.get(), &status) != 0)
        return errno;
    if (syncfsReaches(status.st_dev, written.get())) {
        // One flush for each file system in the group: only a whole file
        // system's flush is sure to cover every file (btrfs logs each file
        // on its own).
        auto [flush, first] = flushed.try_emplace(status.st_dev, 0);
        if (first && ::syncfs(written.get()) != 0)
            flush->second = errno;
        if (flush->second != 0)
            return flush->second;
    } else if (::fdatasync(written.get()) != 0) {
        return errno;
    }
    // A FUSE server or a network file system may report a failed write only
    // when the file is closed. A descriptor no longer needed is closed; an
    // unnamed file's, needed to name it, is duplicated and the duplicate
    // closed, which asks the same question.
    if (copy.kind == WaitingCopy::InPlace || !copy.scratch.name.isEmpty())
        return written.close() == 0 ? 0 : errno;
    const int duplicate = ::fcntl(written.get(), F_DUPFD_CLOEXEC, 0);
    return duplicate >= 0 && ::close(duplicate) == 0 ? 0 : errno;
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
        if (::fstatat(copy.place.folder.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            now.st_dev != copy.place.status.st_dev || now.st_ino != copy.place.status.st_ino)
            return QStringLiteral("it was replaced during the copy; it was left as it is");
        if (!copy.scratch.renameOver(name))
            return SystemReason(errno);
    }
    return {};
}

void GroupCommit::remember(WaitingCopy &copy)
{
    struct stat folder {};
    if (::fstat(copy.place.folder.get(), &folder) != 0) {
        m_rememberError = m_rememberError ? m_rememberError : errno;
        return;
    }
    const std::pair key{folder.st_dev, folder.st_ino};
    if (m_folders.count(key) || m_fileSystems.count(folder.st_dev))
        return;
    UniqueFd open(
        ::open(procPath(copy.place.folder.get()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int error = open.valid() ? 0 : errno;
    const bool whole = syncfsReaches(folder.st_dev, copy.place.folder.get());
    if (open.valid() && (m_folders.size() < MaximumFolders || !whole)) {
        m_folders.emplace(key, std::move(open));
        return;
    }
    // A folder that cannot be read: its file system through the copy's
    // file, still open where it was named through its descriptor.
    if (!open.valid() && whole && copy.written().valid()) {
        open.reset(::fcntl(copy.written().get(), F_DUPFD_CLOEXEC, 0));
        error = open.valid() ? 0 : errno;
    }
    if (open.valid())
        m_fileSystems.emplace(folder.st_dev, std::move(open));
    else if (m_rememberError == 0)
        m_rememberError = error;
}

void GroupCommit::finish()
{
    // The names given: each folder flushed, or its whole file system.
    int error = std::exchange(m_rememberError, 0);
    for (const auto &[key, fd] : m_folders)
        if (::fsync(fd.get()) != 0 && errno != EINVAL && error == 0)
            error = errno;
    for (const auto &[device, fd] : m_fileSystems)
        if (::syncfs(fd.get()) != 0 && error == 0)
            error = errno;
    m_folders.clear();
    m_fileSystems.clear();
    if (error != 0)
        throw Failure(Failure::Action::Flush, {}, SystemReason(error));
}
