#pragma once

#include "ui/system/SettingsStore.h"

// The per-user settings store of the platform, through QSettings, where
// OpenUserSettings says (the registry on Windows, a file elsewhere). Every
// save is written out at once.
class QtSettingsStore : public SettingsStore {
public:
    QString GetSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) override;
    void SaveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override;
};
