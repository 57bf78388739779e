#pragma once

#include "platform/BackupName.h"

#include <QString>
#include <QStringList>

// The checks a run makes before it writes anything, in the order it makes them.
enum class BatchSaveCheck {
    NoSource,       // the source path is blank
    NoList,         // the list path is blank
    SourceNotFound, // no ordinary file at the source path
    ListNotFound,   // no ordinary file at the list path
};

// What the user is told when a check fails; the run ends after it.
QString BatchSaveCheckMessage(BatchSaveCheck check);

// Where in a run something failed.
enum class BatchSaveStep {
    CheckSource, // blank source test
    CheckList,   // blank list test
    FindSource,
    FindList,
    ReadList,
    SplitList,
    Copy, // one target; the run goes on with the next
};

// How a batch save talks to whoever started it. The main window turns these
// calls into message boxes and the pointer; the command-line tool into lines
// of text.
class BatchSaveHost {
public:
    virtual ~BatchSaveHost() = default;
    // A check failed; nothing was written and the run ends.
    virtual void checkFailed(BatchSaveCheck check) = 0;
    // A literal path names a file that cannot be read (literalPaths only):
    // `check` is that path's not-found check, `description` says why.
    // Nothing was written and the run ends.
    virtual void cannotUse(BatchSaveCheck check, const QString &description)
    {
        Q_UNUSED(description);
        checkFailed(check);
    }
    // The checks passed; the list is read next.
    virtual void started() {}
    // A step failed and the run goes on. `target` is the name being copied
    // (Copy only); the description names the file it is about, the target
    // whole (ShownDescription shortens it for showing). Running out of memory
    // says "out of memory".
    virtual void failed(BatchSaveStep step, const QString &target, const QString &description) = 0;
    // Called after each target is written (or, in a dry run, would be).
    virtual void copied(const QString &target) { Q_UNUSED(target); }
    // In a dry run, before copied(): the existing target's old file would
    // be kept as `backup`, as BatchSaveOptions::backup asks.
    virtual void wouldBackUp(const QString &target, const QString &backup)
    {
        Q_UNUSED(target);
        Q_UNUSED(backup);
    }
    // A target left as it was, existing, as keepExisting asks.
    virtual void skipped(const QString &target) { Q_UNUSED(target); }
    // Each name as the run reaches it, with its line in the list (from 1).
    // Every name reached is then told once, in list order: copied, skipped,
    // or failed at the Copy step.
    virtual void reached(qsizetype line, const QString &name)
    {
        Q_UNUSED(line);
        Q_UNUSED(name);
    }
    // Each name left when the run stopped as asked (tellNotAttempted only).
    virtual void notAttempted(qsizetype line, const QString &name)
    {
        Q_UNUSED(line);
        Q_UNUSED(name);
    }
    // Called before each name is tried; `done` of `total` names so far.
    virtual void progress(qsizetype done, qsizetype total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
    // Asked before each name: true ends the run there, after the copies
    // under way are named and flushed.
    virtual bool stopRequested() { return false; }
    // The run has gone through the whole list, or stopped as asked.
    virtual void finished() = 0;
};

struct BatchSaveOptions {
    bool dryRun = false; // name the targets, write nothing
    // The paths were typed: each must be a readable regular file by exactly
    // that name (no wildcards, a leading dot allowed), or the run ends before
    // it writes anything. Without it, paths pass the ordinary-file lookup.
    bool literalPaths = false;
    // (literalPaths only) The list may be a pipe or FIFO, read as a stream,
    // and StandardInputName is the standard input.
    bool listMayBeStream = false;
    bool nulSeparated = false;     // the list's names end at NULs (ListNameReader)
    bool tellNotAttempted = false; // a stopped run names what it left
    bool keepExisting = false;     // an existing target is skipped, left as it is
    BackupNaming backup;           // an existing target's old file kept under this name
    // Copies made side by side where targets are on a file server (FUSE,
    // network shares); told in list order all the same. 1: one at a time.
    int jobs = 8;
};

struct BatchSaveSummary {
    bool checksPassed = false;
    qsizetype copied = 0;
    qsizetype skipped = 0;      // existing targets left alone (keepExisting)
    qsizetype failed = 0;       // failed copies, and a list that could not be read or cut
    qsizetype notAttempted = 0; // names left when the run stopped as asked
    bool stopped = false;
};

// The batch save behind "Start Saving": checks the two paths, reads the list
// once, whole, and copies the source to every non-blank name in it (see
// ListNameReader), reporting each failing copy and going on.
BatchSaveSummary RunBatchSave(const QString &sourcePath, const QString &listPath,
                              BatchSaveHost &host, const BatchSaveOptions &options = {});
