/*
 * C:/My files becomes "C:\My files\", quotes included; an ending backslash is not doubled.
 */
#include "ui/platform/windows/ShellPath.h"

#include <QDir>

QString ShellFolderPath(const QString &folder)
{
    QString path = QDir::toNativeSeparators(folder);
    if (!path.endsWith(u'\\'))
        path += u'\\';
    return u'"' + path + u'"';
}
