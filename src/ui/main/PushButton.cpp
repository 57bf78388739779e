/*
 * Paints the button itself from its down, hover, focus and enabled state, and turns Enter and
 * Return into Space strokes, which QPushButton's own key handling already presses and clicks on.
 */
#include "ui/main/PushButton.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
bool isEnterKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// The same key stroke as Space, for the button's own Space handling.
QKeyEvent asSpace(const QKeyEvent &event)
{
    // The keypad flag that the keypad's Enter carries is dropped, so the stroke reads as a plain
    // Space.
    return QKeyEvent(event.type(), Qt::Key_Space, event.modifiers() & ~Qt::KeypadModifier,
                     event.nativeScanCode(), event.nativeVirtualKey(), event.nativeModifiers(),
                     QStringLiteral(" "), event.isAutoRepeat(), event.count(), event.device());
}

// Accent shades of the hover and pressed looks, over the button's own face.
const QColor kHoverFace(0xe5, 0xf1, 0xfb);
const QColor kPressedFace(0xcc, 0xe4, 0xf7);
const QColor kAccentBorder(0x00, 0x78, 0xd7);
const QColor kBorder(0xad, 0xad, 0xad);
} // namespace

PushButton::PushButton(const QString &caption, QWidget *parent) : QPushButton(parent)
{
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

QSize PushButton::sizeHint() const
{
    // The caption's size with a mnemonic's & not counted, plus 8 pixels each side and 4 above and
    // below: a 60 by 14 caption asks for 76 by 22.
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    return caption + QSize(16, 8);
}

void PushButton::keyPressEvent(QKeyEvent *event)
{
    if (!isEnterKey(*event))
        return QPushButton::keyPressEvent(event);
    QKeyEvent space = asSpace(*event);
    QPushButton::keyPressEvent(&space);
    // The Space stroke's outcome is passed back, so a stroke the button did not take goes on to
    // its parent as the Enter key.
    event->setAccepted(space.isAccepted());
}

void PushButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!isEnterKey(*event))
        return QPushButton::keyReleaseEvent(event);
    QKeyEvent space = asSpace(*event);
    QPushButton::keyReleaseEvent(&space);
    event->setAccepted(space.isAccepted());
}

void PushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One pixel in at the right and bottom, since drawRect with a one-pixel pen covers the width
    // and height plus one.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const bool pressed = isDown();
    // A disabled button shows no hover face.
    const bool hovered = underMouse() && isEnabled();

    QColor face = palette().color(QPalette::Button);
    if (pressed)
        face = kPressedFace;
    else if (hovered)
        face = kHoverFace;
    painter.fillRect(rect(), face);
    painter.setPen(pressed || hovered || hasFocus() ? kAccentBorder : kBorder);
    painter.drawRect(frame);

    if (hasFocus()) {
        QPen dotted(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        painter.setPen(dotted);
        // The focus rectangle lies two pixels inside the border.
        painter.drawRect(frame.adjusted(2, 2, -2, -2));
    }

    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // A pressed caption moves one pixel right and down.
    const QRect textArea = pressed ? rect().translated(1, 1) : rect();
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
