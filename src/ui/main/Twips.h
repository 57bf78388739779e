#pragma once

#include <QRect>
#include <QtMath>

// Design geometry is given in twips, 15 to the pixel at 96 dots per inch;
// a size that is not a whole pixel goes to the nearest one.
constexpr int TwipsToPixel(int twips)
{
    return (twips * 2 + 15) / 30;
}

constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixel(left), TwipsToPixel(top), TwipsToPixel(width), TwipsToPixel(height));
}
