// The splash picture: a white title card with the paper-sheets mark, the
// name and a line on what the program does. The lowest band stays empty:
// the splash's check box sits there.
#include "drawers.h"
#include "paper_sheets.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 280;
const QColor kTitle(0x1d, 0x2a, 0x36);
const QColor kSubtitle(0x6b, 0x7c, 0x8d);
const QColor kRule(0x3f, 0x66, 0x85);

QFont sans(int pixels, QFont::Weight weight)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

bool DrawSplashPicture(const QString &path)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    PaintPaperSheets(painter, QRectF(28, 30, 176, 176));

    painter.setPen(kTitle);
    painter.setFont(sans(54, QFont::Bold));
    painter.drawText(QRectF(222, 62, 250, 70), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Kelvarro"));
    painter.fillRect(QRectF(224, 142, 226, 3), kRule);
    painter.setPen(kSubtitle);
    painter.setFont(sans(17, QFont::Normal));
    painter.drawText(QRectF(224, 154, 250, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("One file, saved under\nevery name on your list."));
    painter.end();

    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "kelvarro-draw-assets: cannot write %s\n", qPrintable(path));
    return false;
}
