// The application icon: the paper-sheets mark on a transparent ground, as
// one .ico for Windows (32 x 32 at 24-bit colour; 48, 128 and 256 at 32-bit,
// the 256 one stored as PNG) and one PNG per size for the other platforms
// (the theme sizes desktops look for, 16 to 256).
#include "app_icon_file.h"
#include "drawers.h"
#include "paper_sheets.h"

#include <QPainter>
#include <QSaveFile>
#include <cstdio>

namespace {

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintPaperSheets(painter, QRectF(0, 0, size, size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    std::fprintf(stderr, "kelvarro-draw-assets: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
}

} // namespace

bool DrawAppIconFile(const QString &path)
{
    using Storage = AppIconImage::Storage;
    return writeBytes(path, EncodeAppIconFile({{drawIcon(32), Storage::Bitmap24},
                                               {drawIcon(48), Storage::Bitmap32},
                                               {drawIcon(128), Storage::Bitmap32},
                                               {drawIcon(256), Storage::Png}}));
}

template <int Size> bool DrawAppIconPng(const QString &path)
{
    if (drawIcon(Size).save(path, "PNG"))
        return true;
    std::fprintf(stderr, "kelvarro-draw-assets: cannot write %s\n", qPrintable(path));
    return false;
}

template bool DrawAppIconPng<16>(const QString &path);
template bool DrawAppIconPng<24>(const QString &path);
template bool DrawAppIconPng<32>(const QString &path);
template bool DrawAppIconPng<48>(const QString &path);
template bool DrawAppIconPng<64>(const QString &path);
template bool DrawAppIconPng<128>(const QString &path);
template bool DrawAppIconPng<256>(const QString &path);
