#include "ui/platform/UserSettings.h"

std::unique_ptr<QSettings> OpenUserSettings(const QString &appName, const QString &section)
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, appName,
                                       section);
}
