#pragma once

#include "platform/BackupName.h"

#include <QString>
#include <QStringList>

// What kelvarro-batch's command line asks for.
struct BatchOptions {
    enum class Action { Run, Help, Version, Misuse } action = Action::Run;
    QString misuse; // why the command line cannot be run (Misuse)
    QString source, list;
    bool dryRun = false;
    bool noClobber = false;    // an existing target is left as it is, counted as skipped
    BackupNaming backup;       // an existing target's old file kept, as cp's --backup
    bool quiet = false;        // no progress display; no summary when all went well
    bool verbose = false;      // each name as it is copied
    bool nulSeparated = false; // LIST's names end at NULs
    QString report;            // the JSON lines report's file, "-" standard output
    int jobs = 8;              // copies side by side on file servers
};

constexpr int MaximumJobs = 64;

// Reads the arguments as GNU tools do: options anywhere before "--", short
// ones joined (-qv), values as --report=FILE or --report FILE. --help and
// --version win wherever they stand; on Windows /? is --help too.
BatchOptions ParseBatchOptions(const QStringList &arguments);

// The usage lines, and the whole help text after them.
QString BatchUsage();
QString BatchHelp();
