/*
 * Passes addresses to the desktop's URL handler and folders to ShowFolderWindow.
 */
#include "ui/system/SystemDesktop.h"

#include "ui/platform/FolderWindow.h"

#include <QDesktopServices>
#include <QUrl>

bool SystemDesktop::openAddress(const QString &address)
{
    // Strict parsing refuses a malformed address before any handler is asked.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool SystemDesktop::showFolder(const QString &folder)
{
    return ShowFolderWindow(folder, m_owner);
}
