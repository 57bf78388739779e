// faultfs: a FUSE file system over a backing folder that fails the way some
// file systems do, for tests. It mounts, runs one command in the mounted
// folder, unmounts and exits with the command's status, so a test never has
// to wait for a mount nor leaves a server behind.
//
// Usage: faultfs [-o OPTION[,OPTION...]] BACKING MOUNTPOINT -- COMMAND [ARG...]
//   fail_close=ENOSPC|EIO  writes to a file are accepted but not stored (the
//                          file grows, holding zeros) and the error is given
//                          when it is closed: at FLUSH, which close() returns,
//                          and at RELEASE, whose answer the kernel drops; as a
//                          server storing a file only when it is closed
//   fail_fsync=EIO         fsync and fdatasync of a file fail
//   fail_fsyncdir=EIO      fsync of a folder fails (names given, not stored)
//   slow_fsync=MS          each fsync of a file takes MS milliseconds more, as
//                          on a slow network server
//   nolink                 no hard links: link() gives EPERM (as FAT, exFAT)
//   casefold               names are looked up ignoring ASCII case, and keep
//                          the spelling they were created with (as FAT, exFAT)
//   writeback              the kernel caches writes and sends them at close
//   delay_us=N             each request is answered N microseconds late, and
//                          requests are served side by side, as by a file
//                          server across a network
//   counts=FILE            at exit FILE gets "fsync N", "fsyncdir N" and
//                          "requests N": the requests that reached this server
//   noinval                the kernel keeps what it cached of a file until it
//                          is opened again (no auto_inval_data, as libfuse 2)
//   owners                 opening a file for writing is refused (EACCES)
//                          where its mode does not let the caller write it,
//                          as a server running as the caller's user decides;
//                          no other permission is checked, and the kernel is
//                          asked nothing (no access call), as sshfs
//   pause_at=NAME,gate=FIFO  the first look at /NAME waits until a writer
//                          opens FIFO and closes it: a test changes the
//                          backing files there, at a known point of the run
// Other -o options go to libfuse. Exit 125 when it cannot mount.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Options {
    char *failClose = nullptr;
    char *failFsync = nullptr;
    char *failFsyncdir = nullptr;
    int slowFsyncMs = 0;
    int delayUs = 0;
    int nolink = 0;
    int casefold = 0;
    int writeback = 0;
    char *counts = nullptr;
    int noinval = 0;
    int owners = 0;
    char *pauseAt = nullptr;
    char *gate = nullptr;
};

Options options;
int closeError = 0, fsyncError = 0, fsyncdirError = 0;
int root = -1;   // the backing folder
std::string top; // its absolute path, for the calls that have no *at form
std::atomic<unsigned long> fsyncs = 0, folderFsyncs = 0, requests = 0;

struct Handle {
    int fd;
    bool written = false;
};
Handle *handle(fuse_file_info *fi)
{
    return reinterpret_cast<Handle *>(fi->fh);
}

int errorCalled(const char *name)
{
    return !name ? 0 : !std::strcmp(name, "ENOSPC") ? ENOSPC : !std::strcmp(name, "EIO") ? EIO : -1;
}

// Calls `each` with every name in a backing folder; 0 or -errno.
template <class Each> int forEachName(const std::string &folder, Each each)
{
    const int fd = openat(root, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        return -error;
    }
    while (const dirent *entry = readdir(dir))
        each(entry->d_name);
    closedir(dir);
    return 0;
}

// The backing name for a FUSE path, relative to `root`. Ignoring case, each
// component is the entry that matches it, or as given where none does.
std::string backing(const char *path)
{
    std::string result = ".";
    for (const char *at = path; *at;) {
        const char *end = std::strchr(at, '/');
        const std::string part(at, end ? end : at + std::strlen(at));
        at = end ? end + 1 : at + part.size();
        if (part.empty())
            continue;
        std::string found = part;
        struct stat exact;
        if (options.casefold &&
            fstatat(root, (result + '/' + part).c_str(), &exact, AT_SYMLINK_NOFOLLOW) != 0)
            forEachName(result, [&](const char *name) {
                if (!strcasecmp(name, part.c_str()))
                    found = name;
            });
        result += '/' + found;
    }
    return result;
}

int result(int status)
{
    return status < 0 ? -errno : status;
}

void *init(fuse_conn_info *conn, fuse_config *cfg)
{
    // The backing files' own numbers: two spellings of one name are one
    // file, as a kernel driver that ignores case shows it.
    cfg->use_ino = 1;
    // Every lookup asks us: the kernel's name cache knows nothing of case.
    cfg->entry_timeout = cfg->attr_timeout = cfg->negative_timeout = 0;
    // Unlinked open files go at once, not to .fuse_hidden names.
    cfg->hard_remove = 1;
    if (options.writeback)
        conn->want |= FUSE_CAP_WRITEBACK_CACHE;
    if (options.noinval)
        conn->want &= ~FUSE_CAP_AUTO_INVAL_DATA;
    return nullptr;
}

// Opens for open() and create(): the same call, with O_CREAT in the flags.
int openFile(const char *path, mode_t mode, fuse_file_info *fi)
{
    int flags = fi->flags | O_CLOEXEC;
    if (options.writeback) {
        // The kernel reads to fill its cache and keeps the end of file itself.
        if ((flags & O_ACCMODE) == O_WRONLY)
            flags = (flags & ~O_ACCMODE) | O_RDWR;
        flags &= ~O_APPEND;
    }
    const int fd = openat(root, backing(path).c_str(), flags, mode);
    if (fd < 0)
        return -errno;
    fi->fh = reinterpret_cast<uint64_t>(new Handle{fd});
    return 0;
}

int writeOp(const char *, const char *buf, size_t size, off_t at, fuse_file_info *fi)
{
    Handle *h = handle(fi);
    h->written = true;
    if (closeError == 0)
        return result(int(pwrite(h->fd, buf, size, at)));
    struct stat st;
    if (fstat(h->fd, &st) != 0 ||
        (st.st_size < at + off_t(size) && ftruncate(h->fd, at + size) != 0))
        return -errno;
    return int(size);
}

int releaseOp(const char *, fuse_file_info *fi)
{
    Handle *h = handle(fi);
    const int status = h->written ? -closeError : 0;
    close(h->fd);
    delete h;
    return status;
}

int fsyncOp(const char *, int dataOnly, fuse_file_info *fi)
{
    ++fsyncs;
    if (options.slowFsyncMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(options.slowFsyncMs));
    if (fsyncError)
        return -fsyncError;
    return result(dataOnly ? fdatasync(handle(fi)->fd) : fsync(handle(fi)->fd));
}

int fsyncdirOp(const char *path, int, fuse_file_info *)
{
    ++folderFsyncs;
    if (fsyncdirError)
        return -fsyncdirError;
    const int fd = openat(root, backing(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int status = result(fsync(fd));
    close(fd);
    return status;
}

// The pause_at look: blocks until the test opens the gate for writing and
// closes it again (end of file), once.
void pauseAt(const char *path)
{
    static std::atomic<bool> paused = false;
    if (!options.pauseAt || !options.gate || path[0] != '/' ||
        std::strcmp(path + 1, options.pauseAt) != 0 || paused.exchange(true))
        return;
    const int gate = open(options.gate, O_RDONLY | O_CLOEXEC);
    char byte;
    while (gate >= 0 && read(gate, &byte, 1) > 0) {
    }
    if (gate >= 0)
        close(gate);
}

fuse_operations served; // the operations below, called by delayed()

// Every request that has an answer is counted here and answered late.
template <auto Operation> struct Delayed;
template <class R, class... A, R (*fuse_operations::*Operation)(A...)> struct Delayed<Operation> {
    static R call(A... arguments)
    {
        ++requests;
        if (options.delayUs > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(options.delayUs));
        return (served.*Operation)(arguments...);
    }
};

template <auto... Operations> fuse_operations delayed()
{
    fuse_operations ops = served;
    ((ops.*Operations = served.*Operations ? Delayed<Operations>::call : nullptr), ...);
    return ops;
}

// Each call on the backing file: by the open file where the kernel names
// one, else by the backing name.
fuse_operations operations()
{
    fuse_operations ops{};
    ops.init = init;
    ops.getattr = [](const char *path, struct stat *st, fuse_file_info *fi) {
        pauseAt(path);
        return result(fi ? fstat(handle(fi)->fd, st)
                         : fstatat(root, backing(path).c_str(), st, AT_SYMLINK_NOFOLLOW));
    };
    ops.unlink = [](const char *path) { return result(unlinkat(root, backing(path).c_str(), 0)); };
    ops.rename = [](const char *from, const char *to, unsigned int flags) {
        return result(renameat2(root, backing(from).c_str(), root, backing(to).c_str(), flags));
    };
    ops.link = [](const char *from, const char *to) {
        return options.nolink
                   ? -EPERM
                   : result(linkat(root, backing(from).c_str(), root, backing(to).c_str(), 0));
    };
    ops.chmod = [](const char *path, mode_t mode, fuse_file_info *fi) {
        return result(fi ? fchmod(handle(fi)->fd, mode)
                         : fchmodat(root, backing(path).c_str(), mode, 0));
    };
    ops.chown = [](const char *path, uid_t uid, gid_t gid, fuse_file_info *fi) {
        return result(fi ? fchown(handle(fi)->fd, uid, gid)
                         : fchownat(root, backing(path).c_str(), uid, gid, AT_SYMLINK_NOFOLLOW));
    };
    ops.truncate = [](const char *path, off_t size, fuse_file_info *fi) {
        return result(fi ? ftruncate(handle(fi)->fd, size)
                         : truncate((top + '/' + backing(path)).c_str(), size));
    };
    // Also called when the kernel writes cached pages back (writeback).
    ops.utimens = [](const char *path, const timespec times[2], fuse_file_info *fi) {
        return result(fi ? futimens(handle(fi)->fd, times)
                         : utimensat(root, backing(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
    };
    ops.open = [](const char *path, fuse_file_info *fi) {
        const fuse_context *caller = fuse_get_context();
        struct stat st;
        if (options.owners && (fi->flags & O_ACCMODE) != O_RDONLY && caller->uid != 0 &&
            fstatat(root, backing(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !(st.st_mode & (st.st_uid == caller->uid   ? S_IWUSR
                            : st.st_gid == caller->gid ? S_IWGRP
                                                       : S_IWOTH)))
            return -EACCES;
        return openFile(path, 0, fi);
    };
    ops.create = openFile;
    ops.read = [](const char *, char *buf, size_t size, off_t at, fuse_file_info *fi) {
        return result(int(pread(handle(fi)->fd, buf, size, at)));
    };
    ops.write = writeOp;
    ops.flush = [](const char *, fuse_file_info *fi) {
        return handle(fi)->written ? -closeError : 0;
    };
    ops.release = releaseOp;
    ops.fsync = fsyncOp;
    ops.fsyncdir = fsyncdirOp;
    ops.readdir = [](const char *path, void *buf, fuse_fill_dir_t fill, off_t, fuse_file_info *,
                     fuse_readdir_flags) {
        return forEachName(backing(path), [&](const char *name) {
            fill(buf, name, nullptr, 0, fuse_fill_dir_flags(0));
        });
    };
    ops.statfs = [](const char *, struct statvfs *st) { return result(fstatvfs(root, st)); };
    // Asked of the server too, though nothing is done for them here.
    ops.opendir = [](const char *, fuse_file_info *) { return 0; };
    ops.releasedir = [](const char *, fuse_file_info *) { return 0; };
    served = ops;
    using F = fuse_operations;
    return delayed<&F::getattr, &F::unlink, &F::rename, &F::link, &F::chmod, &F::chown,
                   &F::truncate, &F::utimens, &F::open, &F::create, &F::read, &F::write, &F::flush,
                   &F::release, &F::fsync, &F::fsyncdir, &F::readdir, &F::statfs, &F::opendir,
                   &F::releasedir>();
}

const fuse_opt optionSpec[] = {
    {"fail_close=%s", offsetof(Options, failClose), 0},
    {"fail_fsync=%s", offsetof(Options, failFsync), 0},
    {"fail_fsyncdir=%s", offsetof(Options, failFsyncdir), 0},
    {"slow_fsync=%d", offsetof(Options, slowFsyncMs), 0},
    {"delay_us=%d", offsetof(Options, delayUs), 0},
    {"nolink", offsetof(Options, nolink), 1},
    {"casefold", offsetof(Options, casefold), 1},
    {"writeback", offsetof(Options, writeback), 1},
    {"counts=%s", offsetof(Options, counts), 0},
    {"noinval", offsetof(Options, noinval), 1},
    {"owners", offsetof(Options, owners), 1},
    {"pause_at=%s", offsetof(Options, pauseAt), 0},
    {"gate=%s", offsetof(Options, gate), 0},
    FUSE_OPT_END,
};

// Ends the mount, and with it the connection and the server's loop: root
// unmounts itself, anyone else through fusermount3, as libfuse mounted.
bool unmount(const char *mountpoint)
{
    if (umount2(mountpoint, MNT_DETACH) == 0)
        return true;
    const pid_t helper = fork();
    if (helper == 0) {
        execlp("fusermount3", "fusermount3", "-u", "-z", mountpoint, nullptr);
        _exit(127);
    }
    int status = 0;
    return helper > 0 && waitpid(helper, &status, 0) == helper && status == 0;
}

int usage()
{
    std::fprintf(stderr, "Usage: faultfs [-o OPTION,...] BACKING MOUNTPOINT -- COMMAND [ARG...]\n");
    return 64;
}

} // namespace

int main(int argc, char *argv[])
{
    int split = 1;
    while (split < argc && std::strcmp(argv[split], "--") != 0)
        ++split;
    if (split + 1 >= argc || split < 3)
        return usage();
    const char *backingPath = argv[split - 2], *mountpoint = argv[split - 1];
    fuse_args args = FUSE_ARGS_INIT(split - 2, argv);
    if (fuse_opt_parse(&args, &options, optionSpec, nullptr) != 0)
        return usage();
    closeError = errorCalled(options.failClose);
    fsyncError = errorCalled(options.failFsync);
    fsyncdirError = errorCalled(options.failFsyncdir);
    if (closeError < 0 || fsyncError < 0 || fsyncdirError < 0)
        return usage();
    root = open(backingPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char *absolute = realpath(backingPath, nullptr);
    if (root < 0 || !absolute) {
        std::perror(backingPath);
        return 125;
    }
    top = absolute;
    std::free(absolute);

    const fuse_operations ops = operations();
    fuse *fs = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (!fs || fuse_mount(fs, mountpoint) != 0) {
        std::fprintf(stderr, "faultfs: cannot mount on %s\n", mountpoint);
        return 125;
    }
    std::thread server([fs] { options.delayUs > 0 ? fuse_loop_mt(fs, 0) : fuse_loop(fs); });

    int status = 127;
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(mountpoint) == 0)
            execvp(argv[split + 1], argv + split + 1);
        std::perror(argv[split + 1]);
        _exit(127);
    }
    if (child > 0 && waitpid(child, &status, 0) == child)
        status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The kernel may tear the connection down while the server reads a late
    // request (a RELEASE is sent after close() returns), which libfuse
    // reports on standard error. That is our unmount, not something the
    // command did: libfuse's words go nowhere until the server has ended.
    std::fflush(stderr);
    const int shown = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (shown < 0 || nowhere < 0 || dup2(nowhere, STDERR_FILENO) < 0 || close(nowhere) != 0) {
        std::perror("faultfs: standard error");
        std::_Exit(125);
    }
    const bool unmounted = unmount(mountpoint);
    if (unmounted)
        server.join();
    if (dup2(shown, STDERR_FILENO) < 0 || close(shown) != 0)
        std::_Exit(125);
    if (!unmounted) {
        // The server still serves the mount: no way out but leaving.
        std::fprintf(stderr, "faultfs: cannot unmount %s\n", mountpoint);
        std::fflush(stderr);
        std::_Exit(125);
    }
    fuse_unmount(fs); // the device only: the mount is gone
    fuse_destroy(fs);
    fuse_opt_free_args(&args);

    if (options.counts) {
        FILE *counts = std::fopen(options.counts, "w");
        if (!counts ||
            std::fprintf(counts, "fsync %lu\nfsyncdir %lu\nrequests %lu\n", fsyncs.load(),
                         folderFsyncs.load(), requests.load()) < 0 ||
            std::fclose(counts) != 0) {
            std::perror(options.counts);
            return 125;
        }
    }
    return status;
}
