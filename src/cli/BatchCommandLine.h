#pragma once

#include <QStringList>
#include <cstdio>

// kelvarro-batch: the batch save for scripts and very large lists.
// Exit codes: 0 every copy made, 1 some copy failed, 2 a check failed
// (nothing changed), 64 bad usage.
int RunBatchCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err,
                        bool errIsTerminal);
