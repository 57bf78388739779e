#include "platform/linux/PathWalk.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/linux/CachedStatus.h"

#include <QList>
#include <cerrno>
#include <fcntl.h>

namespace {

constexpr int MaximumLinks = 40; // as the kernel's own walk

UniqueFd openFolder(int at, const char *name, const QString &shown)
{
    UniqueFd fd(::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        FailCopy(shown, SystemReason(errno));
    return fd;
}

// The path's folder part (up to and with its last '/') and its last name.
std::pair<QByteArray, QByteArray> splitLast(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

// A walk under way: the folder reached and what is known of it.
class Walk {
public:
    explicit Walk(const QString &shown) : m_shown(shown) {}

    void startAt(const char *where) { moveTo(openFolder(AT_FDCWD, where, m_shown)); }
    void startAt(const FolderCache &cache)
    {
        m_shared = cache.folder;
        m_status = cache.status;
        m_statusKnown = true;
    }

    // Walks `path`, all of whose names must be folders.
    void folders(const QByteArray &path)
    {
        QList<QByteArray> rest = path.split('/');
        while (!rest.isEmpty()) {
            const QByteArray name = rest.takeFirst();
            if (name.isEmpty() || name == ".")
                continue;
            if (name == "..") {
                moveTo(openFolder(folder(), "..", m_shown));
                continue;
            }
            struct stat status {};
            UniqueFd entry = open(name, status, false);
            if (!entry.valid())
                FailCopy(m_shown, SystemReason(errno));
            if (S_ISLNK(status.st_mode)) {
                rest = follow(entry.get()).split('/') + rest;
                continue;
            }
            if (!S_ISDIR(status.st_mode))
                FailCopy(m_shown, SystemReason(ENOTDIR));
            moveTo(std::move(entry));
            m_status = status;
            m_statusKnown = true;
        }
    }

    // `name` in the folder reached, not followed; invalid (errno set) when
    // it cannot be opened. A folder on the way is known by which it is, so
    // its `status` is the kernel's as the lookup left it; a target's is asked.
    UniqueFd open(const QByteArray &name, struct stat &status, bool target = true)
    {
        UniqueFd entry(::openat(folder(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (entry.valid() && (target ? ::fstat(entry.get(), &status)
                                     : CachedStatus(entry.get(), "", AT_EMPTY_PATH, status)) != 0)
            FailCopy(m_shown, SystemReason(errno));
        return entry;
    }

    // The text of the link `link` found in the folder reached, once the
    // rules allow following it; an absolute one starts the walk at "/".
    QByteArray follow(int link)
    {
        if (++m_links > MaximumLinks)
            FailCopy(m_shown, SystemReason(ELOOP));
        if (!mayFollow(link))
            FailCopy(m_shown, QStringLiteral("not following a symbolic link that belongs to "
                                             "another user in a shared sticky folder"));
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(link, "", text.data(), size_t(text.size()));
        if (length < 0)
            FailCopy(m_shown, SystemReason(errno));
        if (length == text.size())
            FailCopy(m_shown, SystemReason(ENAMETOOLONG));
        text.truncate(length);
        if (text.isEmpty())
            FailCopy(m_shown, SystemReason(ENOENT));
        if (text.startsWith('/'))
            startAt("/");
        return text;
    }

    // Which folder was reached (device, inode).
    const struct stat &folderStatus()
    {
        if (!m_statusKnown && CachedStatus(folder(), "", AT_EMPTY_PATH, m_status) != 0)
            FailCopy(m_shown, SystemReason(errno));
        m_statusKnown = true;
        return m_status;
    }
    // The folder reached, shared from then on.
    SharedFd takeFolder()
    {
        if (!m_shared.valid())
            m_shared = SharedFd(std::move(m_folder));
        return m_shared;
    }
    int folder() const { return m_shared.valid() ? m_shared.get() : m_folder.get(); }

private:
    void moveTo(UniqueFd folder)
    {
        m_folder = std::move(folder);
        m_shared = {};
        m_statusKnown = false;
    }

    // Whether the kernel's rule for shared sticky folders lets us follow the
    // link `link` found in the folder reached: owners and modes as they are now.
    bool mayFollow(int link)
    {
        struct stat dir {
        }, owner{};
        if (::fstat(folder(), &dir) != 0)
            FailCopy(m_shown, SystemReason(errno));
        if (!(dir.st_mode & S_ISVTX) || !(dir.st_mode & S_IWOTH))
            return true;
        if (::fstat(link, &owner) != 0)
            FailCopy(m_shown, SystemReason(errno));
        return owner.st_uid == ::geteuid() || owner.st_uid == dir.st_uid;
    }

    const QString &m_shown;
    UniqueFd m_folder;
    SharedFd m_shared; // the folder, when it came shared (from the cache)
    struct stat m_status {};
    bool m_statusKnown = false;
    int m_links = 0;
};

// Whether the folder path still leads where it led when `cache` was filled:
// a link relinked or a folder renamed, or deleted and made again, is walked
// anew. One lookup by the kernel, compared by device and inode; the walk
// that filled the cache checked every link on the way.
bool stillLeadsTo(const QByteArray &folderPart, const FolderCache &cache)
{
    struct stat now {};
    const char *path = folderPart.isEmpty() ? "." : folderPart.constData();
    return CachedStatus(AT_FDCWD, path, 0, now) == 0 && now.st_dev == cache.status.st_dev &&
           now.st_ino == cache.status.st_ino;
}

} // namespace

namespace {

// Walks to the folder `folderPart` names, from where `cache` holds while it
// still leads there.
void walkFolders(Walk &walk, const QByteArray &folderPart, bool absolute, FolderCache &cache)
{
    if (cache.folder.valid() && cache.path == folderPart && stillLeadsTo(folderPart, cache)) {
        walk.startAt(cache);
    } else {
        walk.startAt(absolute ? "/" : ".");
        walk.folders(folderPart);
        cache.status = walk.folderStatus();
        cache.folder = walk.takeFolder();
        cache.path = folderPart;
    }
}

} // namespace

const FolderCache &WalkFolder(const QByteArray &path, const QString &shown, FolderCache &cache)
{
    Walk walk(shown);
    walkFolders(walk, splitLast(path).first, path.startsWith('/'), cache);
    return cache;
}

WalkedPath WalkPath(const QByteArray &path, const QString &shown, FolderCache &cache)
{
    // "name/" asks for a folder; never create the file "name" instead.
    if (path.endsWith('/'))
        FailCopy(shown, SystemReason(EISDIR));

    auto [folderPart, name] = splitLast(path);
    Walk walk(shown);
    walkFolders(walk, folderPart, path.startsWith('/'), cache);
    bool nameFromLink = false; // a missing file there means a dangling link
    for (;;) {
        if (name.isEmpty() || name == "." || name == "..")
            FailCopy(shown, SystemReason(EISDIR));
        struct stat status {};
        UniqueFd entry = walk.open(name, status);
        if (!entry.valid()) {
            if (errno == ENOENT && !nameFromLink) {
                const struct stat folderStatus = walk.folderStatus();
                return {walk.takeFolder(), name, false, {}, {}, folderStatus};
            }
            if (errno == ENOENT)
                FailCopy(shown, QStringLiteral("not writing through dangling symbolic link"));
            FailCopy(shown, SystemReason(errno));
        }
        if (S_ISLNK(status.st_mode)) {
            const QByteArray text = walk.follow(entry.get());
            // A link ending in '/' names a folder, which a file cannot replace.
            if (text.endsWith('/'))
                FailCopy(shown, SystemReason(EISDIR));
            nameFromLink = true;
            std::tie(folderPart, name) = splitLast(text);
            walk.folders(folderPart);
            continue;
        }
        if (S_ISDIR(status.st_mode))
            FailCopy(shown, SystemReason(EISDIR));
        const struct stat folderStatus = walk.folderStatus();
        return {walk.takeFolder(), name, true, std::move(entry), status, folderStatus};
    }
}
