#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// One image of the application's .ico, and how it is stored there.
struct AppIconImage {
    enum class Storage {
        Bitmap24, // BGR rows and an AND mask: alpha below half is transparent
        Bitmap32, // BGRA rows and an AND mask
        Png,      // the whole image as PNG (Windows reads it for 256 x 256)
    };
    QImage image; // at most 256 x 256
    Storage storage;
};

// The .ico container: ICONDIR, one ICONDIRENTRY per image, then the images.
QByteArray EncodeAppIconFile(const QList<AppIconImage> &images);
