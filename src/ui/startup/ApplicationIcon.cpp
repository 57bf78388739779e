#include "ui/startup/ApplicationIcon.h"

#include <QImage>
#include <QPixmap>

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {32, 48, 128, 256}) {
        QImage image = QImage(QStringLiteral(":/kelvarro/icon/kelvarro-%1.png").arg(size))
                           .convertToFormat(QImage::Format_ARGB32);
        if (size == 32) {
            // 24 bits and a mask, as the .ico holds it: each pixel is there
            // or not.
            for (int y = 0; y < size; ++y) {
                auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < size; ++x)
                    row[x] = qAlpha(row[x]) < 128 ? 0 : (row[x] | 0xff000000u);
            }
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
