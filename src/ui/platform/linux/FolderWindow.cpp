/*
 * Hands the folder to the desktop as a local file URL; the owner plays no part here.
 */
#include "ui/platform/FolderWindow.h"

#include <QDesktopServices>
#include <QUrl>

bool ShowFolderWindow(const QString &folder, QWidget *)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
