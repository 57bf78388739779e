#include "ui/platform/Display.h"

// A Windows session always has its desktop.
QString NoDisplayReason()
{
    return {};
}
