#pragma once

#include "platform/linux/UniqueFd.h"

#include <QByteArray>
#include <sys/stat.h>

// Where a target path leads, resolved once, one component at a time, and
// held: the folder it ends in (an O_PATH descriptor) and the name in it, so
// that everything done to the target afterwards happens there, whatever
// others rename meanwhile. Symbolic links are followed as the kernel would,
// including its rule for shared sticky folders (such as /tmp): a link there
// is followed only when it belongs to us or to the folder's owner, even
// where the system does not enforce that rule itself.
struct WalkedPath {
    UniqueFd folder;
    QByteArray name;
    bool exists = false;
    UniqueFd file; // O_PATH, when it exists
    struct stat status {};
    struct stat folderStatus {};
};

// The folder the last path walked led to, by the text that named it: a run
// resolves each folder once and holds it, as many names share one.
struct FolderCache {
    QByteArray path; // the path up to its last '/'
    UniqueFd folder;
    struct stat status {};
};

// Throws Failure (naming `shown`) when the path cannot lead to a file: a
// missing or unreadable folder, a folder where a file is asked for, a
// dangling link, too many links. A path in the folder `cache` holds starts
// there; any other replaces what it holds.
WalkedPath WalkPath(const QByteArray &path, const QString &shown, FolderCache &cache);
