#include "ui/main/Frame.h"

#include <QPainter>

namespace {
constexpr int kCaptionIndent = 8; // from the frame's left edge
constexpr int kCaptionPadding = 2;

} // namespace

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The border runs through the middle of the caption's line.
    const int top = metrics.height() / 2;
    const QRect border(0, top, width() - 2, height() - top - 2);

    // Etched: a shadow line with a light line just below and right of it.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(border);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.translated(1, 1));

    const QString caption = title();
    if (caption.isEmpty())
        return;
    const int textWidth = metrics.horizontalAdvance(caption);
    const QRect captionArea(kCaptionIndent, 0, textWidth + 2 * kCaptionPadding, metrics.height());
    painter.fillRect(captionArea, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(captionArea, Qt::AlignCenter, caption);
}
