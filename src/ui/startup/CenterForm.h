#pragma once

class QWidget;

// Puts a top-level window in the middle of the primary screen (the whole
// screen, task bar included), by its outer size as it stands now.
void CenterForm(QWidget &form);

// Window placement arithmetic behind it, in twips.
struct FormPosition {
    float left;
    float top;
};

// Left and Top that put a window of the given outer size in the middle of
// the screen. A window larger than the screen gets a negative value.
FormPosition CenteredFormPosition(float screenWidth, float screenHeight, float outerWidth,
                                  float outerHeight);
