#pragma once

#include "platform/linux/UniqueFd.h"

#include <QByteArray>
#include <memory>
#include <sys/stat.h>

// A folder's descriptor, shared by the copies waiting to be named in it.
class SharedFd {
public:
    SharedFd() = default;
    explicit SharedFd(UniqueFd fd) : m_fd(std::make_shared<const UniqueFd>(std::move(fd))) {}
    int get() const { return m_fd ? m_fd->get() : -1; }
    bool valid() const { return get() >= 0; }

private:
    std::shared_ptr<const UniqueFd> m_fd;
};

// Where a target path leads, resolved once, one component at a time, and
// held: the folder it ends in (an O_PATH descriptor) and the name in it, so
// that everything done to the target afterwards happens there, whatever
// others rename meanwhile. Symbolic links are followed as the kernel would,
// including its rule for shared sticky folders (such as /tmp): a link there
// is followed only when it belongs to us or to the folder's owner, even
// where the system does not enforce that rule itself.
struct WalkedPath {
    SharedFd folder;
    QByteArray name;
    bool exists = false;
    UniqueFd file; // O_PATH, when it exists
    struct stat status {};
    struct stat folderStatus {}; // which folder: its device and inode
};

// The folder the last path walked led to, by the text that named it: many
// names share one, so it is held while the text still leads to it.
struct FolderCache {
    QByteArray path; // the path up to its last '/'
    SharedFd folder;
    struct stat status {}; // which folder: its device and inode
};

// Throws Failure (naming `shown`) when the path cannot lead to a file: a
// missing or unreadable folder, a folder where a file is asked for, a
// dangling link, too many links. A path in the folder `cache` holds starts
// there while that folder is still the one its text leads to; any other
// replaces what it holds.
WalkedPath WalkPath(const QByteArray &path, const QString &shown, FolderCache &cache);

// The folder `path` ends in, walked as WalkPath walks it and held in `cache`;
// the name itself is not looked at.
const FolderCache &WalkFolder(const QByteArray &path, const QString &shown, FolderCache &cache);
