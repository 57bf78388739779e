#include "ui/startup/CenterForm.h"

#include "ui/Twips.h"
#include "ui/platform/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

FormPosition CenteredFormPosition(float screenWidth, float screenHeight, float outerWidth,
                                  float outerHeight)
{
    // A floating-point halving: an odd difference keeps its half twip.
    const float left = float((screenWidth - outerWidth) / 2.0);
    const float top = float((screenHeight - outerHeight) / 2.0);
    return {left, top};
}

void CenterForm(QWidget &form)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return; // nowhere to centre on; the window keeps its place
    const QRect whole = screen->geometry();
    // Before its first show the window has no frame yet: the window manager
    // says which it will get, so the window shows in its place and stays.
    QRect outer = form.frameGeometry();
    if (!form.isVisible())
        outer = outer.marginsAdded(FrameExtentsBeforeShow(form));
    const FormPosition position =
        CenteredFormPosition(PixelsToTwips(whole.width()), PixelsToTwips(whole.height()),
                             PixelsToTwips(outer.width()), PixelsToTwips(outer.height()));
    form.move(whole.left() + TwipsToPixels(position.left),
              whole.top() + TwipsToPixels(position.top));
}
