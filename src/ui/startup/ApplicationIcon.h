#pragma once

#include <QIcon>

// The application icon the main window carries: the four images of the
// program file's icon (32 x 32 at 24 bits, 48, 128 and 256 at 32), built
// into the program (drawn by kelvarro-draw-assets at build time, as the
// desktop entry's installed icon is).
QIcon ApplicationIcon();
