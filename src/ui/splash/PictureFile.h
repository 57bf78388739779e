#pragma once

#include <QImage>
#include <QString>

// Reads a picture file at its natural size. On failure gives a null image
// and says why in `reason`. The image plug-ins' own complaints (libpng
// writes some to the log) go into `reason` instead of standard error, so a
// bad picture costs the user one warning line, not several.
QImage ReadPictureFile(const QString &path, QString &reason);
