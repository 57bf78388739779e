#pragma once

#include <QStringList>
#include <cstdio>

// Which of the two output streams is a terminal.
struct Terminals {
    bool out = false; // names printed there are escaped
    bool err = false; // the progress display shows there
};

// kelvarro-batch: the batch save for scripts and very large lists.
// Exit codes: 0 every copy made, 1 some copy failed or memory ran out,
// 2 SOURCE or LIST not usable (nothing changed), 64 bad usage.
int RunBatchCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err,
                        Terminals terminals);
