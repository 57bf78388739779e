#pragma once

#include <QIcon>

// The application icon the main window carries: the icon theme's sizes from
// 16 to 256 pixels square, built into the program (drawn by
// kelvarro-draw-assets at build time, the same pictures the desktop entry's
// installed icon uses).
QIcon ApplicationIcon();
