#pragma once

#include <QRectF>

class QPainter;

// Kelvarro's mark: three overlapping sheets of paper, the front one written
// on, and a round "+" badge for the copies. Drawn into `box` (square) from a
// 32 x 32 design, so the icon and the splash share it.
void PaintPaperSheets(QPainter &painter, const QRectF &box);
