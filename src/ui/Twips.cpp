/*
 * Converts between pixels and twips at a fixed 15 to the pixel. For example, 30 twips give 2
 * pixels and 22 twips round to 1.
 */
#include "ui/Twips.h"

#include <cmath>

float PixelsToTwips(int pixels)
{
    return float(pixels) * kTwipsPerPixel;
}

int TwipsToPixels(float twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}

QRect TwipsToPixels(const QRect &twips)
{
    return QRect(TwipsToPixels(float(twips.x())), TwipsToPixels(float(twips.y())),
                 TwipsToPixels(float(twips.width())), TwipsToPixels(float(twips.height())));
}
