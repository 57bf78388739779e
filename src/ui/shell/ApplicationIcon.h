#pragma once

#include <QIcon>

// The application icon the main window carries: 32, 48, 128 and 256 pixels
// square, built into the program (drawn by kelvarro-draw-assets at build time).
QIcon ApplicationIcon();
