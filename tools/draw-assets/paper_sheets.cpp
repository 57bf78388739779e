/*
 * Paints the paper-sheets mark with QPainter. The design is laid out in 32 x 32 units, and
 * PaintPaperSheets scales it into the caller's box. It draws back to front, so each later shape
 * covers the earlier ones. The painter state is saved and restored, so the caller's pen, brush and
 * transform come back unchanged.
 */
#include "paper_sheets.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(0x2f, 0x48, 0x58);
const QColor kBackSheet(0xc9, 0xd5, 0xe0);
const QColor kMiddleSheet(0xe4, 0xeb, 0xf1);
const QColor kWriting(0x6b, 0x7c, 0x8d);
const QColor kBadge(0x3f, 0x66, 0x85);

void paintTiltedSheet(QPainter &painter, const QRectF &sheet, qreal degrees, const QColor &fill)
{
    painter.save();
    // Rotates about the sheet's own centre, not the origin, so a tilted sheet stays where its
    // rectangle puts it.
    painter.translate(sheet.center());
    painter.rotate(degrees);
    painter.translate(-sheet.center());
    painter.setBrush(fill);
    painter.drawRoundedRect(sheet, 0.8, 0.8);
    painter.restore();
}

} // namespace

void PaintPaperSheets(QPainter &painter, const QRectF &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // A 176-wide box gives 5.5 pixels per design unit, and pen widths scale with it.
    painter.scale(box.width() / 32.0, box.height() / 32.0);
    const QPen outline(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(outline);

    paintTiltedSheet(painter, QRectF(5.5, 4, 15.5, 20.5), -12, kBackSheet);
    paintTiltedSheet(painter, QRectF(8.5, 5.2, 15.5, 21), -5, kMiddleSheet);

    // The front sheet, its top right corner folded down.
    QPainterPath front;
    front.moveTo(11.5, 8);
    front.lineTo(23, 8);
    front.lineTo(28.5, 13.5);
    front.lineTo(28.5, 30.5);
    front.lineTo(11.5, 30.5);
    front.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(front);
    QPainterPath fold;
    fold.moveTo(23, 8);
    fold.lineTo(23, 13.5);
    fold.lineTo(28.5, 13.5);
    fold.closeSubpath();
    // The fold triangle is drawn after the front sheet, so it fills the corner that the front's
    // diagonal edge cut off.
    painter.setBrush(kBackSheet);
    painter.drawPath(fold);

    painter.setPen(QPen(kWriting, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(14, 12), QPointF(20.5, 12));
    for (const qreal y : {16.5, 20.0, 23.5})
        painter.drawLine(QPointF(18.5, y), QPointF(26, y));
    painter.drawLine(QPointF(18.5, 27), QPointF(23.5, 27));

    // The badge: many copies of the one sheet.
    painter.setPen(QPen(Qt::white, 1.0));
    painter.setBrush(kBadge);
    painter.drawEllipse(QPointF(10, 24.5), 6.5, 6.5);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 21.2), QPointF(10, 27.8));
    painter.drawLine(QPointF(6.7, 24.5), QPointF(13.3, 24.5));
    painter.restore();
}
