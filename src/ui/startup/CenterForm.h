#pragma once

#include "ui/startup/Twips.h"

// Window placement arithmetic, in twips.

struct FormPosition {
    float left;
    float top;
};

// Left and Top that put a window of the given outer size in the middle of
// the screen. A window larger than the screen gets a negative value.
FormPosition CenteredFormPosition(float screenWidth, float screenHeight, float outerWidth,
                                  float outerHeight);
