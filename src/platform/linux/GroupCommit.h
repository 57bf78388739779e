#pragma once

#include "platform/FileCopier.h"
#include "platform/linux/PathWalk.h"
#include "platform/linux/Scratch.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

// A copy whose content is written, waiting for its name.
struct WaitingCopy {
    enum Kind { New, Replace, InPlace };
    QString target;
    Kind kind = New;
    WalkedPath place;
    Scratch scratch;  // New, Replace
    UniqueFd inPlace; // InPlace: the target, open for writing
    UniqueFd &written() { return kind == InPlace ? inPlace : scratch.fd; }
};

// Copies named together: their data flushed once for each file system where
// syncfs reaches the storage (a flush for each file would cost a disk cache
// flush each), each file on its own elsewhere; then the names given in the
// order the copies were started; then, at finish(), the folders that got
// names flushed.
class GroupCommit {
public:
    GroupCommit();

    // True when a copy to the same target waits already: the same folder and
    // name (compared ignoring case where the folder does), or the same
    // existing file. The first must be named before the second sees what is
    // there: one entry is never renamed over twice in one group.
    bool waitsFor(const WalkedPath &place);
    void add(WaitingCopy copy, qint64 bytes);
    // True when enough copies wait that they should be named now.
    bool full() const;
    // Flushes and names the waiting copies; their outcomes are kept for
    // takeOutcomes().
    void commit();
    QList<FileCopier::Outcome> takeOutcomes() { return std::exchange(m_outcomes, {}); }
    // Flushes the names given since the last finish(). Throws Failure when
    // the system reports that it could not.
    void finish();

private:
    using NameKey = std::tuple<dev_t, ino_t, QByteArray>; // folder and name
    using FileKey = std::pair<dev_t, ino_t>;
    NameKey nameKey(const WalkedPath &place);
    bool syncfsReaches(dev_t device, int fd);
    int settle(WaitingCopy &copy, std::map<dev_t, int> &flushed);
    QString name(WaitingCopy &copy) const;
    void remember(WaitingCopy &copy);

    std::size_t m_limit;
    std::vector<WaitingCopy> m_waiting;
    qint64 m_waitingBytes = 0;
    std::set<NameKey> m_waitingNames;
    std::set<FileKey> m_waitingFiles; // existing targets
    std::map<FileKey, bool> m_foldersIgnoringCase;
    QList<FileCopier::Outcome> m_outcomes;
    // Where names were given since the last finish(): the folders, open for
    // flushing, or where there were too many, a file on each file system
    // whose syncfs reaches the storage; the first error met in keeping them.
    std::map<std::pair<dev_t, ino_t>, UniqueFd> m_folders;
    std::map<dev_t, UniqueFd> m_fileSystems;
    int m_rememberError = 0;
    std::map<dev_t, bool> m_syncfsReaches;
};
