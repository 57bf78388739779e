/*
 * Opens web addresses and folders with the desktop's default handlers through QDesktopServices,
 * reporting only whether the handler was started.
 */
#include "ui/shell/DesktopServicesShell.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopServicesShell::openAddress(const QString &address)
{
    // Strict parsing makes a malformed address invalid instead of guessing at it, so false comes
    // back without any handler being called.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool DesktopServicesShell::showFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
