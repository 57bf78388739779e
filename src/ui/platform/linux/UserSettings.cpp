#include "ui/platform/UserSettings.h"

#include <QStandardPaths>

// By its full path, not by QSettings' default one, which the file dialog's
// settings are turned away from (KeepDialogMemoryInProcess).
std::unique_ptr<QSettings> OpenUserSettings(const QString &appName, const QString &section)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(
        QStringLiteral("%1/%2/%3.conf").arg(folder, appName, section), QSettings::IniFormat);
}
