#include "ui/startup/CenterForm.h"

FormPosition CenteredFormPosition(float screenWidth, float screenHeight, float outerWidth,
                                  float outerHeight)
{
    // A floating-point halving: an odd difference keeps its half twip.
    const float left = float((screenWidth - outerWidth) / 2.0);
    const float top = float((screenHeight - outerHeight) / 2.0);
    return {left, top};
}
