#include "platform/linux/FileContent.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Big enough that the plain read/write loop is not dominated by system calls.
constexpr size_t BufferSize = 1024 * 1024;

// copy_file_range errors that only mean "not here": plain reads can still copy.
bool rangeCopyUnavailable(int error)
{
    return error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP ||
           error == ENOTSUP || error == EPERM || error == ETXTBSY || error == EBADF;
}

class Copy {
public:
    Copy(int source, int out) : m_source(source), m_out(out) {}

    // Copies [from, to) at the same offsets; stops early at end of file.
    // Returns 0 or an errno; `at` says how far it got.
    int range(off_t from, off_t to, off_t &at)
    {
        at = from;
        while (m_rangeCopy && at < to) {
            off_t in = at, put = at;
            const ssize_t n = ::copy_file_range(m_source, &in, m_out, &put, size_t(to - at), 0);
            if (n > 0) {
                at += n;
                continue;
            }
            if (n == 0)
                return 0; // end of file, or a file system that cannot say: reads decide
            if (errno == EINTR)
                continue;
            if (!rangeCopyUnavailable(errno))
                return errno;
            m_rangeCopy = false;
        }
        return plain(to, at);
    }

    // Plain reads from `at` up to `to` (or the end of file when `to` < 0).
    int plain(off_t to, off_t &at)
    {
        if (!m_buffer)
            m_buffer.reset(new char[BufferSize]);
        while (to < 0 || at < to) {
            const size_t want = to < 0 ? BufferSize : std::min(BufferSize, size_t(to - at));
            const ssize_t got = ::pread(m_source, m_buffer.get(), want, at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return errno;
            if (got == 0)
                return 0;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put =
                    ::pwrite(m_out, m_buffer.get() + done, size_t(got - done), at + done);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    return put < 0 ? errno : EIO;
                done += put;
            }
            at += got;
        }
        return 0;
    }

    // Makes [from, to) of `out` read as zeros without keeping old bytes.
    int zero(off_t from, off_t to)
    {
        if (from >= to ||
            ::fallocate(m_out, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, from, to - from) == 0)
            return 0;
        if (!m_buffer)
            m_buffer.reset(new char[BufferSize]);
        std::fill_n(m_buffer.get(), BufferSize, '\0');
        for (off_t at = from; at < to;) {
            const ssize_t put =
                ::pwrite(m_out, m_buffer.get(), std::min(BufferSize, size_t(to - at)), at);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return put < 0 ? errno : EIO;
            at += put;
        }
        return 0;
    }

private:
    int m_source;
    int m_out;
    bool m_rangeCopy = true;
    std::unique_ptr<char[]> m_buffer;
};

} // namespace

int CopyFileContent(int source, int out, bool outIsEmpty)
{
    struct stat status {};
    if (::fstat(source, &status) != 0)
        return errno;
    return CopyFileContent(source, status, out, outIsEmpty);
}

int CopyFileContent(int source, const struct stat &status, int out, bool outIsEmpty)
{
    const off_t size = status.st_size;

#ifdef FICLONE
    // Shares the blocks where the file system can (btrfs, xfs); any error
    // just means it cannot here. One that cannot at all (not across file
    // systems: that is EXDEV) is not asked again.
    static thread_local std::set<dev_t> cannotClone;
    if (outIsEmpty && size > 0 && !cannotClone.count(status.st_dev)) {
        if (::ioctl(out, FICLONE, source) == 0)
            return 0;
        if (errno == EOPNOTSUPP || errno == ENOTTY)
            cannotClone.insert(status.st_dev);
    }
#endif

    Copy copy(source, out);
    off_t at = 0;
    // A file with a block for every byte has no holes to look for.
    const bool dense = off_t(status.st_blocks) * 512 >= size;
    if (dense) {
        if (const int error = copy.range(0, size, at); error != 0)
            return error;
    }
    // The data the size covers, segment by segment, holes skipped.
    while (!dense && at < size) {
        off_t data = ::lseek(source, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            data = size; // only a hole from here
        else if (data < 0)
            break; // no hole reporting here: plain reads below
        data = std::min(data, size);
        if (!outIsEmpty)
            if (const int error = copy.zero(at, data); error != 0)
                return error;
        at = data;
        if (at >= size)
            break;
        off_t hole = ::lseek(source, data, SEEK_HOLE);
        hole = hole < 0 ? size : std::min(hole, size);
        off_t reached = data;
        if (const int error = copy.range(data, hole, reached); error != 0)
            return error;
        at = reached;
        if (reached < hole)
            break; // the source shrank: its end decides
    }
    // Whatever lies past the size it gave: a growing file, or one that
    // reports no size at all.
    if (const int error = copy.plain(-1, at); error != 0)
        return error;
    if (dense && outIsEmpty)
        return 0; // every byte from 0 to `at` written: nothing more, nothing less
    struct stat written {};
    if (::fstat(out, &written) != 0)
        return errno;
    if (written.st_size != at && ::ftruncate(out, at) != 0)
        return errno;
    return 0;
}
