#pragma once

#include <QString>

// One function per asset: draws it and writes it to `path`.
// Returns false (after saying why on standard error) when it cannot.
using AssetDrawer = bool (*)(const QString &path);

bool DrawHandCursor(const QString &path);

// The splash picture and the application icon (app_icon.cpp, splash_picture.cpp).
bool DrawSplashPicture(const QString &path);
bool DrawAppIconFile(const QString &path);
template <int Size> bool DrawAppIconPng(const QString &path);
extern template bool DrawAppIconPng<16>(const QString &path);
extern template bool DrawAppIconPng<24>(const QString &path);
extern template bool DrawAppIconPng<32>(const QString &path);
extern template bool DrawAppIconPng<48>(const QString &path);
extern template bool DrawAppIconPng<64>(const QString &path);
extern template bool DrawAppIconPng<128>(const QString &path);
extern template bool DrawAppIconPng<256>(const QString &path);
