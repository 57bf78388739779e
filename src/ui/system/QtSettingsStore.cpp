#include "ui/system/QtSettingsStore.h"

#include <QDebug>
#include <QSettings>
#include <memory>

namespace {

std::unique_ptr<QSettings> open(const QString &appName, const QString &section)
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\%1\\%2")
            .arg(appName, section),
        QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, appName,
                                       section);
#endif
}

} // namespace

QString QtSettingsStore::GetSetting(const QString &appName, const QString &section,
                                    const QString &key, const QString &defaultValue)
{
    const auto settings = open(appName, section);
    const QVariant value = settings->value(key);
    return value.isValid() ? value.toString() : defaultValue;
}

void QtSettingsStore::SaveSetting(const QString &appName, const QString &section,
                                  const QString &key, const QString &value)
{
    const auto settings = open(appName, section);
    settings->setValue(key, value);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        qWarning().noquote() << QStringLiteral("kelvarro: cannot store the setting %1 in %2")
                                    .arg(key, settings->fileName());
    }
}
