#pragma once

#include <QCursor>
#include <QString>

// A Windows cursor file (.CUR) as a pointer: its first image, with the hot
// spot from its directory entry. Throws Failure, saying why, when the file
// is not a readable cursor.
QCursor LoadCursorFile(const QString &path);
