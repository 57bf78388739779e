#pragma once

#include <QString>

// One function per asset: draws it and writes it to `path`.
// Returns false (after saying why on standard error) when it cannot.
using AssetDrawer = bool (*)(const QString &path);

bool DrawHandCursor(const QString &path);
