#pragma once

#include "platform/FileCopier.h"
#include "platform/windows/FlushCalls.h"
#include "platform/windows/Scratch.h"
#include "platform/windows/TargetState.h"
#include "platform/windows/WriteOutQueue.h"

#include <map>
#include <set>
#include <vector>

// A copy whose content is written, waiting for its name.
struct WaitingCopy {
    enum Kind { New, Replace, InPlace };
    QString target;
    Kind kind = New;
    TargetState state;
    Scratch scratch;             // New, Replace: beside the target, open
    UniqueHandle written;        // InPlace: the target, written, open
    std::wstring backup;         // Replace: long form, where the old file is kept, if anywhere
    bool backupReplaces = false; // an older backup of that name

    // The file whose content waits to reach the disk.
    HANDLE content() const { return kind == InPlace ? written.get() : scratch.file.get(); }
};

// Copies named together, in four steps: each one's content written out to
// its device without the device emptying its cache, where the file system
// allows (else flushed whole), as soon as it is added; one flush on each
// volume that empties the device's cache, and with it the others' content
// (a flush each would cost a cache flush each); their names given, in the
// order the copies were started, without writing through; those names
// flushed, with the volume's metadata where the rights allow, else each
// folder, else each file. A copy is counted made only after all four, so a
// copy counted is on disk under its name.
class GroupCommit {
public:
    explicit GroupCommit(const FlushCalls &calls = SystemFlushCalls());

    // True when a copy to the same target waits already: the same path in
    // any case, or the same existing file. The first must be named before
    // the second sees what is there. So is a `backup` (long form) a waiting
    // copy's old file is to take, or a target another's backup takes.
    bool waitsFor(const TargetState &state, const std::wstring &backup = {}) const;
    void add(WaitingCopy copy, LONGLONG bytes);
    // True when enough copies or enough data wait that they should be named
    // now.
    bool full() const;
    // Flushes and names the waiting copies, then flushes their names; their
    // outcomes are kept for takeOutcomes().
    void commit();
    QList<FileCopier::Outcome> takeOutcomes() { return std::exchange(m_outcomes, {}); }

private:
    std::wstring volumeOf(const std::wstring &folder);
    void writeOut(std::vector<QString> &failures);
    QString name(WaitingCopy &copy, std::vector<std::wstring> &named) const;
    void flushNames(std::vector<QString> &failures);
    DWORD flushVolume(const std::wstring &root);
    DWORD flushOpened(const std::wstring &path, DWORD flags) const;

    const FlushCalls &m_calls;
    std::vector<WaitingCopy> m_waiting;
    WriteOutQueue m_writeOut{m_calls}; // after m_waiting: done with its handles first
    LONGLONG m_waitingBytes = 0;
    std::set<std::wstring> m_waitingPaths; // in one case
    // Existing targets' indexes: one of another file on another volume only
    // names the group early.
    std::set<ULONGLONG> m_waitingFiles;
    QList<FileCopier::Outcome> m_outcomes;
    std::map<std::wstring, std::wstring> m_volumes; // folder, its volume's root
    std::set<std::wstring> m_volumesRefused;        // not ours to flush
};
