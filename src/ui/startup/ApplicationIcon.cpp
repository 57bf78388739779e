#include "ui/startup/ApplicationIcon.h"

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/kelvarro/icon/kelvarro-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}
