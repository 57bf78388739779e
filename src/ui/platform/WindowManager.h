#pragma once

#include <QMargins>

class QWidget;

// What the window manager is told, or asked, about a top-level window
// before its first show.

// The frame (border and title bar) the window manager will put around a
// top-level window that has not been shown yet, in the window's pixels.
// Asked before the first show, so the window can be placed by its outer size
// without moving once it is on screen. No margins where nothing can tell:
// no window manager, one that does not answer, or a platform without the
// question (Wayland places windows itself).
QMargins FrameExtentsBeforeShow(QWidget &window);

// Asks task bars and pagers to leave the window out, before its first show.
// Nothing where the platform has no such wish.
void KeepOffTaskbar(QWidget &window);
