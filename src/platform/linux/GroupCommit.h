#pragma once

#include "platform/FileCopier.h"
#include "platform/linux/PathWalk.h"
#include "platform/linux/Scratch.h"
#include "platform/linux/StorageFlush.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

// A copy whose content is written, waiting for its name. It holds the file
// written and its folder, whose descriptor the copies in one folder share.
struct WaitingCopy {
    enum Kind { New, Replace, InPlace };
    QString target;
    Kind kind = New;
    WalkedPath place;            // the folder and name, and what was there; not the file
    Scratch scratch;             // New, Replace
    UniqueFd inPlace;            // InPlace: the target, open for writing
    QByteArray backup;           // Replace: the name the old file is kept under too, if any
    bool backupReplaces = false; // an older backup of that name
    bool targetMoved = false;    // the old file took the backup's name itself
    dev_t device = 0;            // the file system written to, once added to a group
    UniqueFd &written() { return kind == InPlace ? inPlace : scratch.fd; }
};

// Copies named together, in three steps: their content put on the storage
// (see StorageFlush: each file's data written out, then once for the group
// where a journal or a whole file system's flush covers every file, each file
// on its own elsewhere) and their files closed; their names given in the
// order the copies were started; the folders that got names flushed. A copy
// is counted made only after all three, so a copy counted is on disk under
// its name.
class GroupCommit {
public:
    GroupCommit();

    // True when a copy to the same target waits already: the same folder and
    // name (compared ignoring case where the folder does), or the same
    // existing file. The first must be named before the second sees what is
    // there: one entry is never renamed over twice in one group. So is a
    // `backup` name (in the target's folder) a waiting copy names, or a
    // target's name another copy's backup takes.
    bool waitsFor(const WalkedPath &place, const QByteArray &backup = {});
    void add(WaitingCopy copy, qint64 bytes);
    // True when enough copies wait that they should be named now: as many as
    // the open-file limit leaves room for, or enough data.
    bool full() const;
    // Flushes and names the waiting copies, then flushes their names; their
    // outcomes are kept for takeOutcomes().
    void commit();
    QList<FileCopier::Outcome> takeOutcomes() { return std::exchange(m_outcomes, {}); }

private:
    using NameKey = std::tuple<dev_t, ino_t, QByteArray>; // folder and name
    using FileKey = std::pair<dev_t, ino_t>;
    void keyName(const WalkedPath &place, const QByteArray &name);
    bool takes(const WalkedPath &place, const QByteArray &name);
    StorageFlush flushFor(dev_t device, int fd);
    bool wholeFlush(dev_t device, int fd);
    int writeOut(WaitingCopy &copy, bool wait);
    int settle(WaitingCopy &copy, std::map<dev_t, int> &flushed);
    void keepBackups(std::vector<QString> &failures);
    QString name(WaitingCopy &copy) const;
    void flushNames(std::vector<QString> &failures);
    int flushFolder(const std::vector<std::size_t> &copies, bool whole);

    std::size_t m_limit;
    std::vector<WaitingCopy> m_waiting;
    qint64 m_waitingBytes = 0;
    std::size_t m_keyed = 0; // waiting copies whose names are in m_waitingNames
    std::set<NameKey> m_waitingNames;
    std::set<NameKey> m_waitingFolded; // the same, case-folded
    std::set<FileKey> m_waitingFiles;  // existing targets
    QList<FileCopier::Outcome> m_outcomes;
    std::map<FileKey, bool> m_foldersIgnoringCase;
    // Asked again for every group: what a file system is, and whether little
    // else waits to be written, is true of the moment.
    std::map<dev_t, StorageFlush> m_flushes;
    int m_littleElseToFlush = -1; // unknown
};
