#pragma once

#include <QCursor>
#include <QString>
#include <optional>

// A Windows cursor file (.CUR) as a pointer: its first image, with the hot
// spot from its directory entry. No value when the file is not a readable
// cursor; `problem` then says why.
std::optional<QCursor> LoadCursorFile(const QString &path, QString *problem = nullptr);
