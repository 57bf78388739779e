#pragma once

#include <QRect>

// Window geometry is designed in twips: 15 to the pixel at 96 dots per inch,
// held as single-precision numbers, as the forms' Left and Top are.
constexpr float kTwipsPerPixel = 15.0f;

float PixelsToTwips(int pixels);
// The pixel a twips position falls on, to the nearest pixel.
int TwipsToPixels(float twips);
// A rectangle given in twips, in pixels.
QRect TwipsToPixels(const QRect &twips);
