#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

// Windows icon (.ICO) and cursor (.CUR) files: one directory, then one
// 32-bit BGRA device-independent bitmap with its AND mask per image.
enum class IconFileKind { Icon = 1, Cursor = 2 };

struct IconFileImage {
    QImage image;   // at most 256 x 256
    QPoint hotSpot; // cursors only: the pixel that points
};

QByteArray EncodeIconFile(IconFileKind kind, const QList<IconFileImage> &images);

// Writes the encoded file in one piece; false (with a line on standard
// error) when it cannot.
bool WriteIconFile(const QString &path, IconFileKind kind, const QList<IconFileImage> &images);
