/*
 * Opens the current user's registry key under the fixed program-settings path for one application
 * and section, in native format.
 */
#include "ui/platform/UserSettings.h"

std::unique_ptr<QSettings> OpenUserSettings(const QString &appName, const QString &section)
{
    return std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\%1\\%2")
            .arg(appName, section),
        QSettings::NativeFormat);
}
