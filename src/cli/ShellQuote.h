#pragma once

#include <QString>

// A name as a shell would read it back, as GNU coreutils' shell-escape
// style writes it: whole, unambiguous, and harmless on a terminal. Names
// that need nothing stay bare (unless `always`); others go in single
// quotes, characters that cannot be shown (controls, bidirectional
// overrides) as $'\n' or $'\342\200\256' between them.
enum class Quoting { AsNeeded, Always };
QString ShellQuoted(const QString &name, Quoting quoting = Quoting::AsNeeded);
