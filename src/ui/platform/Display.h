#pragma once

#include <QString>

// Why no window could be shown here, as one line that also says how to run
// the program anyway; empty when a display is there (or nothing can tell
// before trying). Asked before the application object is made, which would
// otherwise end the process with the toolkit's abort.
QString NoDisplayReason();
