#pragma once

// Window placement arithmetic, in twips (15 to the pixel at 96 dots per
// inch) held as single-precision numbers, as the form's Left and Top are.
constexpr float kTwipsPerPixel = 15.0f;

struct FormPosition {
    float left;
    float top;
};

// Left and Top that put a window of the given outer size in the middle of
// the screen. A window larger than the screen gets a negative value.
FormPosition CenteredFormPosition(float screenWidth, float screenHeight, float outerWidth,
                                  float outerHeight);

float PixelsToTwips(int pixels);
// The pixel a twips position falls on, to the nearest pixel.
int TwipsToPixels(float twips);
