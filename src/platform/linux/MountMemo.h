#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

// The mount `fd` is on, by the id the kernel never gives another mount
// (Linux 6.8 and later); none on older kernels.
std::optional<std::uint64_t> UniqueMountOf(int fd);

// One fact per mounted file system that holds for as long as it is mounted
// (its kind, what it can do), kept for the process so that a file server is
// asked once rather than at every copy. Kept by unique mount id, so a fact
// never outlives its mount; where the kernel has no such id, nothing is kept
// and each use asks again. Copiers in several threads share it.
template <class Fact> class MountMemo {
public:
    std::optional<Fact> find(int fd) const
    {
        const std::optional<std::uint64_t> mount = UniqueMountOf(fd);
        const std::lock_guard lock(m_mutex);
        if (const auto known = mount ? m_facts.find(*mount) : m_facts.end(); known != m_facts.end())
            return known->second;
        return {};
    }
    void keep(int fd, Fact fact)
    {
        if (const std::optional<std::uint64_t> mount = UniqueMountOf(fd)) {
            const std::lock_guard lock(m_mutex);
            m_facts.insert_or_assign(*mount, fact);
        }
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::uint64_t, Fact> m_facts;
};
