#include "platform/linux/PathWalk.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"

#include <QList>
#include <cerrno>
#include <fcntl.h>

namespace {

constexpr int MaximumLinks = 40; // as the kernel's own walk

// Whether the kernel's rule for shared sticky folders lets us follow `link`
// found in `folder`.
bool mayFollow(int folder, const struct stat &link)
{
    struct stat dir {};
    if (::fstat(folder, &dir) != 0)
        return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

QByteArray linkText(int link, const QString &shown)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(link, "", text.data(), size_t(text.size()));
    if (length < 0)
        FailCopy(shown, SystemReason(errno));
    if (length == text.size())
        FailCopy(shown, SystemReason(ENAMETOOLONG));
    text.truncate(length);
    return text;
}

UniqueFd openFolder(int at, const char *name, const QString &shown)
{
    UniqueFd fd(::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        FailCopy(shown, SystemReason(errno));
    return fd;
}

} // namespace

WalkedPath WalkPath(const QByteArray &path, const QString &shown)
{
    // "name/" asks for a folder; never create the file "name" instead.
    if (path.endsWith('/'))
        FailCopy(shown, SystemReason(EISDIR));

    QList<QByteArray> rest = path.split('/');
    UniqueFd folder = openFolder(AT_FDCWD, path.startsWith('/') ? "/" : ".", shown);
    int links = 0;
    bool finalNameFromLink = false; // a missing file there means a dangling link
    while (!rest.isEmpty()) {
        const QByteArray name = rest.takeFirst();
        const bool last = rest.isEmpty();
        if (name.isEmpty() || (name == "." && !last))
            continue;
        if (name == "." || name == "..") {
            if (last)
                FailCopy(shown, SystemReason(EISDIR));
            folder = openFolder(folder.get(), name.constData(), shown);
            continue;
        }
        UniqueFd entry(::openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid()) {
            if (errno == ENOENT && last && !finalNameFromLink)
                return {std::move(folder), name, false, {}, {}};
            if (errno == ENOENT && last)
                FailCopy(shown, QStringLiteral("not writing through dangling symbolic link"));
            FailCopy(shown, SystemReason(errno));
        }
        struct stat status {};
        if (::fstat(entry.get(), &status) != 0)
            FailCopy(shown, SystemReason(errno));
        if (S_ISLNK(status.st_mode)) {
            if (++links > MaximumLinks)
                FailCopy(shown, SystemReason(ELOOP));
            if (!mayFollow(folder.get(), status))
                FailCopy(shown, QStringLiteral("not following a symbolic link that belongs to "
                                               "another user in a shared sticky folder"));
            const QByteArray text = linkText(entry.get(), shown);
            if (text.isEmpty())
                FailCopy(shown, SystemReason(ENOENT));
            if (text.startsWith('/'))
                folder = openFolder(AT_FDCWD, "/", shown);
            // A link ending in '/' names a folder, which a file cannot replace.
            if (last && text.endsWith('/'))
                FailCopy(shown, SystemReason(EISDIR));
            finalNameFromLink = finalNameFromLink || last;
            rest = text.split('/') + rest;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            if (last)
                FailCopy(shown, SystemReason(EISDIR));
            folder = std::move(entry);
            continue;
        }
        if (!last)
            FailCopy(shown, SystemReason(ENOTDIR));
        return {std::move(folder), name, true, std::move(entry), status};
    }
    FailCopy(shown, SystemReason(EISDIR)); // only folders on the way: "/" or "."
}
