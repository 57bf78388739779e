#pragma once

#include "shell/ErrorTrap.h"

#include <QString>

// How a batch save talks to its user. The main window turns these calls into
// message boxes and pointer changes; the command-line tool into lines of text.
class BatchSaveHost : public FailureReporter {
public:
    // Pointer values of the main window.
    static constexpr int DefaultPointer = 0;
    static constexpr int Hourglass = 11;

    // One of the four fixed check messages; the run ends after it.
    virtual void checkFailed(const QString &message) = 0;
    virtual void setMousePointer(int pointer) = 0;
    // The run has passed the checks and gone through the whole list.
    virtual void finished() = 0;
    // Called after each target is written (or, in a dry run, would be).
    virtual void copied(const QString &target) { Q_UNUSED(target); }
    // Called before each name is tried; `done` of `total` lines so far.
    virtual void progress(qsizetype done, qsizetype total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
};

struct BatchSaveOptions {
    bool dryRun = false; // name the targets, write nothing
};

struct BatchSaveSummary {
    bool checksPassed = false;
    qsizetype copied = 0;
    qsizetype failed = 0; // failed copies, and a list that could not be read
};

// The batch save behind "Start Saving": checks the two paths (the texts of
// the two boxes, used exactly as given), reads the list and copies the source
// to every non-blank name in it, reporting each failing copy and going on.
BatchSaveSummary RunBatchSave(const QString &sourcePath, const QString &listPath,
                              BatchSaveHost &host, const BatchSaveOptions &options = {});

// The names of a list text, in order: carriage returns dropped, cut at line
// feeds, spaces (and only spaces) trimmed, blank lines left out, and a
// byte-order mark at the very start dropped.
QStringList ListNames(QString listText);
