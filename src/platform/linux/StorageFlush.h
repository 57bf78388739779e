#pragma once

#include <QtGlobal>
#include <sys/types.h>

// How copies written to the file system holding `fd` are put on its storage.
enum class StorageFlush {
    // Memory only (tmpfs, ramfs): nothing to flush.
    None,
    // A journal that takes every file's metadata in order (XFS; ext4 with
    // its journal): each file's data written out and waited for; then the
    // journal commit a folder's fsync forces carries every copy's metadata
    // and empties the disk's cache before it, once for the whole group,
    // without waiting for other programs' data.
    Journal,
    // Other local disk file systems, which syncfs puts on the storage whole
    // (ext4 without a journal, btrfs, FAT, F2FS ...): one syncfs for the group
    // while little else waits to be written there, else each file's own
    // fdatasync, so that a group never waits for another program's data.
    Local,
    // FUSE, NFS, SMB, 9p, Ceph and any file system not known: syncfs does not
    // reach a FUSE server and promises nothing on a network file system, so
    // each file's own fdatasync.
    EachFile,
};
StorageFlush StorageFlushFor(int fd, dev_t device);

// Whether so little data of other programs waits to be written (the
// system's dirty and writeback pages, less `ours` bytes of our own) that a
// whole file system's flush costs about what our own would.
bool LittleElseToFlush(qint64 ours);
