// Kelvarro's own hand pointer: a white gloved hand with a black outline,
// index finger pointing straight up, drawn on a 32 x 32 grid.
#include "drawers.h"
#include "icon_file.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 32;
// The tip of the index finger: where the pointer points.
constexpr QPoint kHotSpot(12, 1);

QPainterPath roundedRect(qreal left, qreal top, qreal width, qreal height, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(left, top, width, height), radius, radius);
    return path;
}

QPainterPath handOutline()
{
    QPainterPath hand = roundedRect(9.5, 1.5, 5, 16, 2.5); // index finger
    hand = hand.united(roundedRect(14, 9.5, 4, 9, 2));     // folded fingers,
    hand = hand.united(roundedRect(17.5, 10.5, 4, 9, 2));  // their knuckles
    hand = hand.united(roundedRect(21, 12, 4, 8, 2));      // stepping down
    hand = hand.united(roundedRect(9.5, 14, 15.5, 12, 4)); // palm

    // The thumb lies along the palm's left side, pointing up and out.
    QPainterPath thumb = roundedRect(-2.25, -7, 4.5, 11, 2.25);
    QTransform place;
    place.translate(8.5, 19.5);
    place.rotate(-35);
    hand = hand.united(place.map(thumb));

    hand = hand.united(roundedRect(11.5, 25, 11.5, 5.5, 1)); // cuff
    return hand.simplified();
}

QImage drawHand()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPainterPath hand = handOutline();
    painter.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(hand);

    // Creases between the folded fingers and the band of the cuff.
    painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(18, 11.5), QPointF(18, 16));
    painter.drawLine(QPointF(21.5, 12.5), QPointF(21.5, 16.5));
    painter.drawLine(QPointF(14.5, 11), QPointF(14.5, 15));
    painter.drawLine(QPointF(11.5, 25.5), QPointF(23, 25.5));
    return image;
}

} // namespace

bool DrawHandCursor(const QString &path)
{
    return WriteIconFile(path, IconFileKind::Cursor, {{drawHand(), kHotSpot}});
}
