/*
 * Finds and makes backups of an existing target, working inside the target's already opened
 * folder. NumberedBackups keeps, for each folder identified by device and inode, the highest
 * backup number seen for each name. It fills this from one directory listing and reads the folder
 * again when a name it hands out turns out to exist. LinkBackup gives the target its backup name
 * by a hard link checked against the walked file's identity, or by moving the file where links
 * fail.
 */
#include "platform/linux/Backup.h"

#include "platform/FileCopier.h"
#include "platform/NarrowNames.h"
#include "platform/linux/PathBytes.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// 0 while the folder's entry `name` is still the file `place` held.
int stillThere(const WalkedPath &place, const QByteArray &name)
{
    struct stat now {};
    // A vanished entry also reports ESTALE, so callers treat it like a replaced file.
    if (::fstatat(place.folder.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? ESTALE : errno;
    return sameFile(now, place.status) ? 0 : ESTALE;
}

// No hard links here: the file itself takes the backup's name.
int moveToBackup(const WalkedPath &place, const QByteArray &backup, bool replace, bool &moved)
{
    const int folder = place.folder.get();
    const char *name = place.name.constData();
    if (const int error = stillThere(place, place.name))
        return error;
    // RENAME_NOREPLACE makes the existence check and the rename one step; its EEXIST is returned
    // as is.
    if (!replace && ::renameat2(folder, name, folder, backup.constData(), RENAME_NOREPLACE) != 0) {
        // Where the system has no such rename: one after looking.
        struct stat there {};
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        if (::fstatat(folder, backup.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
            return EEXIST;
        if (errno != ENOENT)
            return errno;
        replace = true;
    }
    if (replace && ::renameat(folder, name, folder, backup.constData()) != 0)
        return errno;
    moved = true;
    return 0;
}

} // namespace

bool NumberedBackups::read(const WalkedPath &place, Highest &highest)
{
    // A new descriptor for the same folder, because fdopendir takes it over and closedir closes
    // it, leaving place.folder open.
    const int listing = ::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *folder = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!folder) {
        const int error = errno;
        if (listing >= 0)
            ::close(listing);
        errno = error;
        return false;
    }
    const std::unique_ptr<DIR, int (*)(DIR *)> closing(folder, ::closedir);
    highest.clear();
    // readdir returns null both at the end and on error; only errno, cleared before each call,
    // tells them apart.
    errno = 0;
    while (const dirent *entry = ::readdir(folder)) {
        qulonglong number = 0;
        const std::size_t length = std::strlen(entry->d_name);
        if (length > 4 && entry->d_name[length - 1] == '~') {
            const QString text = NarrowNameText(entry->d_name);
            const QStringView name = NumberedBackupOf(text, number);
            if (!name.isEmpty()) {
                qulonglong &known = highest[name.toString()];
                known = std::max(known, number);
            }
        }
        errno = 0;
    }
    return errno == 0;
}

QByteArray NumberedBackups::nameFor(const WalkedPath &place, const BackupNaming &naming, bool claim)
{
    const QString name = NarrowNameText(place.name);
    if (!naming.numbers())
        return PathBytes(BackupName(name, naming, 0));
    const FolderKey key{place.folderStatus.st_dev, place.folderStatus.st_ino};
    auto known = m_folders.find(key);
    bool fresh = known == m_folders.end();
    if (fresh)
        known = m_folders.emplace(key, Highest()).first;
    for (;;) {
        // A failed read drops the entry so that a later call tries again; errno still holds read's
        // error.
        if (fresh && !read(place, known->second)) {
            m_folders.erase(known);
            return {};
        }
        const qulonglong highest = known->second.value(name);
        const QByteArray backup = PathBytes(BackupName(name, naming, highest));
        // A number taken since the folder was read (by this run too): read anew.
        struct stat there {};
        // With highest 0 and control other than Numbered, the name is returned unchecked; a
        // listing just read is trusted as it is.
        const bool numbered = highest > 0 || naming.control == BackupNaming::Control::Numbered;
        if (fresh || !numbered ||
            ::fstatat(place.folder.get(), backup.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
            // Claiming stores one more, so a highest of 3 becomes 4 and the next call for this
            // name moves past it.
            if (claim && numbered)
                known->second[name] = highest + 1;
            return backup;
        }
        // The name exists: read the folder again; on that pass fresh is set, so the loop cannot
        // repeat.
        fresh = true;
    }
}

int LinkBackup(const WalkedPath &place, const QByteArray &backup, bool replace, bool &moved)
{
    moved = false;
    const int folder = place.folder.get();
    // Linked under a name of our own first and checked, so that a target
    // replaced meanwhile never takes the backup's name.
    QByteArray linked = replace ? QFile::encodeName(FileCopier::randomScratchName()) : backup;
    // Without replace, the link goes straight to the backup name and linkat refuses an existing
    // one; EPERM or EOPNOTSUPP means no hard links here, so the file is renamed instead.
    if (::linkat(folder, place.name.constData(), folder, linked.constData(), 0) != 0)
        return errno == EPERM || errno == EOPNOTSUPP ? moveToBackup(place, backup, replace, moved)
                                                     : errno;
    // The new link must lead to the walked file; otherwise the target changed between the walk and
    // the link.
    int error = stillThere(place, linked);
    if (error == 0 && replace &&
        ::renameat(folder, linked.constData(), folder, backup.constData()) != 0)
        error = errno;
    // A rename onto another link to the same file leaves both names.
    if ((error != 0 || replace) && ::unlinkat(folder, linked.constData(), 0) != 0 &&
        errno != ENOENT && error == 0)
        error = errno;
    return error;
}
