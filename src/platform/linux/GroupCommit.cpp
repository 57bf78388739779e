#include "platform/linux/GroupCommit.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"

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
// their file systems are flushed whole instead.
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
    ::fstat(place.folder.get(), &folder);
    return {folder.st_dev, folder.st_ino, place.name};
}

bool GroupCommit::waitsFor(const WalkedPath &place) const
{
    return m_waitingNames.count(nameKey(place)) != 0;
}

void GroupCommit::add(WaitingCopy copy, qint64 bytes)
{
    m_waitingBytes += bytes;
    m_waitingNames.insert(nameKey(copy.place));
    m_waiting.push_back(std::move(copy));
}

bool GroupCommit::full() const
{
    return m_waiting.size() >= m_limit || m_waitingBytes >= MaximumGroupBytes;
}

void GroupCommit::commit()
{
    // The content first: a name given before its content is on disk could
    // name an empty file after a crash. One flush for each file system in
    // the group: only a whole file system's flush is sure to cover every
    // file on all file systems (btrfs logs each file on its own).
    std::map<dev_t, int> flushed; // file system, errno of its flush
    for (WaitingCopy &copy : m_waiting) {
        struct stat written {};
        ::fstat(copy.written(), &written);
        auto [flush, first] = flushed.try_emplace(written.st_dev, 0);
        if (first && ::syncfs(copy.written()) != 0)
            flush->second = errno;
        const QString failure = flush->second ? SystemReason(flush->second) : name(copy);
        if (failure.isEmpty())
            remember(copy);
        m_outcomes.append(
            {copy.target,
             failure.isEmpty()
                 ? QString()
                 : Failure(Failure::Action::Copy, copy.target, failure).description()});
    }
    m_waiting.clear();
    m_waitingNames.clear();
    m_waitingBytes = 0;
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

void GroupCommit::remember(const WaitingCopy &copy)
{
    struct stat folder {};
    ::fstat(copy.place.folder.get(), &folder);
    const std::pair key{folder.st_dev, folder.st_ino};
    if (m_folders.count(key) || m_fileSystems.count(folder.st_dev))
        return;
    if (m_folders.size() < MaximumFolders) {
        UniqueFd open(::open(procPath(copy.place.folder.get()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (open.valid()) {
            m_folders.emplace(key, std::move(open));
            return;
        }
    }
    m_fileSystems.emplace(folder.st_dev, UniqueFd(::fcntl(copy.written(), F_DUPFD_CLOEXEC, 0)));
}

void GroupCommit::finish()
{
    // The names given: each folder flushed, or its whole file system.
    int error = 0;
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
