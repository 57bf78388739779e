#pragma once

#include <QImage>
#include <QString>

// Reads a picture file at its natural size. Throws Failure, saying why, when
// it cannot. The image plug-ins' own complaints (libpng writes some to the
// log) go into that description instead of standard error, so a bad picture
// costs the user one warning line, not several.
QImage ReadPictureFile(const QString &path);
