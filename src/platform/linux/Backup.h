#pragma once

#include "platform/BackupName.h"
#include "platform/linux/PathWalk.h"

#include <QByteArray>
#include <QHash>
#include <map>

// The numbered backups of each folder, read once for the run (a list of
// many names in one folder would otherwise read it whole at every name),
// and again where a name it gives is taken already.
class NumberedBackups {
public:
    // The name the existing target at `place` is kept under, in its
    // folder; for numbered backups one past the highest there. Empty (errno
    // set) when the folder cannot be read to tell. With `claim` the number
    // counts as taken from now on, as for a dry run, which makes none.
    QByteArray nameFor(const WalkedPath &place, const BackupNaming &naming, bool claim = false);

private:
    using FolderKey = std::pair<dev_t, ino_t>;
    using Highest = QHash<QString, qulonglong>; // NAME, its highest N
    bool read(const WalkedPath &place, Highest &highest);
    std::map<FolderKey, Highest> m_folders;
};

// Gives the file `place` holds the name `backup` in its folder too: a hard
// link, so the backup is the old file itself (owner, mode, attributes, its
// other links); where the file system has no hard links, the file moved
// there (`moved` says so). With `replace` a file of that name is replaced,
// else kept. 0 or the errno; ESTALE when the target is no longer that file.
int LinkBackup(const WalkedPath &place, const QByteArray &backup, bool replace, bool &moved);
