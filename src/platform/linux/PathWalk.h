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
};

// Throws Failure (naming `shown`) when the path cannot lead to a file: a
// missing or unreadable folder, a folder where a file is asked for, a
// dangling link, too many links.
WalkedPath WalkPath(const QByteArray &path, const QString &shown);
