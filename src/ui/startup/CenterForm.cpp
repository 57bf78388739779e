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
    const QMargins coming = form.isVisible() ? QMargins() : FrameExtentsBeforeShow(form);
    const QRect outer = coming.isNull() ? form.frameGeometry() : form.geometry() + coming;
    const FormPosition position =
        CenteredFormPosition(PixelsToTwips(whole.width()), PixelsToTwips(whole.height()),
                             PixelsToTwips(outer.width()), PixelsToTwips(outer.height()));
    const QPoint frameAt(whole.left() + TwipsToPixels(position.left),
                         whole.top() + TwipsToPixels(position.top));
    if (coming.isNull()) {
        // The frame's place; Qt puts the window inside the frame it knows,
        // or will know once the window shows.
        form.move(frameAt);
    } else {
        // The window's own place inside the frame still to come: the frame
        // counted once, whatever Qt knows of it yet.
        form.setGeometry(QRect(frameAt + QPoint(coming.left(), coming.top()), form.size()));
    }
}
