/*
 * Reads and writes text values through a QSettings that OpenUserSettings opens anew for each call.
 */
#include "ui/system/QtSettingsStore.h"

#include "ui/platform/UserSettings.h"

#include <QDebug>

QString QtSettingsStore::GetSetting(const QString &appName, const QString &section,
                                    const QString &key, const QString &defaultValue)
{
    const auto settings = OpenUserSettings(appName, section);
    const QVariant value = settings->value(key);
    // A key never stored gives the caller's default.
    return value.isValid() ? value.toString() : defaultValue;
}

void QtSettingsStore::SaveSetting(const QString &appName, const QString &section,
                                  const QString &key, const QString &value)
{
    const auto settings = OpenUserSettings(appName, section);
    settings->setValue(key, value);
    settings->sync();
    // A failed write is only noted on standard error, and the caller goes on.
    if (settings->status() != QSettings::NoError) {
        qWarning().noquote() << QStringLiteral("kelvarro: cannot store the setting %1 in %2")
                                    .arg(key, settings->fileName());
    }
}
