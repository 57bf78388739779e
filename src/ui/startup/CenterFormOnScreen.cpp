#include "ui/startup/CenterFormOnScreen.h"

#include "ui/startup/CenterForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterForm(QWidget &form)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return; // nowhere to centre on; the window keeps its place
    const QRect whole = screen->geometry();
    // Before its first show the window manager has not framed the window
    // yet, so the outer size is the client size at that point.
    const QRect outer = form.frameGeometry();
    const FormPosition position =
        CenteredFormPosition(PixelsToTwips(whole.width()), PixelsToTwips(whole.height()),
                             PixelsToTwips(outer.width()), PixelsToTwips(outer.height()));
    form.move(whole.left() + TwipsToPixels(position.left),
              whole.top() + TwipsToPixels(position.top));
}
