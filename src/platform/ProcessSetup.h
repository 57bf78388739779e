#pragma once

// Makes the process survive the error cases of writing many files: a file
// size limit (SIGXFSZ) or a closed pipe (SIGPIPE) must turn into a failed
// write that is reported for one target, not end the whole run.
// Call once at the start of main(), before any thread is started.
void PrepareProcessForCopying();

// True when standard error is a terminal (a progress display makes sense).
bool StandardErrorIsTerminal();

// True when standard output is a terminal (names shown there are escaped).
bool StandardOutputIsTerminal();
