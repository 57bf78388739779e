#pragma once

#include <QByteArray>
#include <unistd.h>
#include <utility>

// An open file descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Drops close()'s verdict: for files read, or written but already
    // failed. A written file's is taken by close().
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and says whether the close succeeded (network file systems
    // may report a failed write only here).
    int close() { return ::close(std::exchange(m_fd, -1)); }

private:
    int m_fd = -1;
};

// "/proc/self/fd/N": reopens the very file an O_PATH descriptor holds, with
// no second walk through its path.
inline QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}
