#pragma once

// Whether syncfs() on the file system holding `fd` puts that file system's
// files on its storage. True for the local disk file systems known to flush
// everything they hold (ext4, XFS, btrfs, tmpfs, FAT ...). False for FUSE,
// NFS, SMB/CIFS, 9p, Ceph and any file system not known: syncfs does not
// reach a FUSE server at all and promises nothing on a network file system,
// so each file there is flushed by its own fdatasync() instead.
bool SyncfsReachesStorage(int fd);
