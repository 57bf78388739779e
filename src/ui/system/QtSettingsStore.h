#pragma once

#include "ui/system/SettingsStore.h"

// The per-user settings store of the platform, through QSettings. On Windows
// a value lives in the registry under HKEY_CURRENT_USER\Software\VB and VBA
// Program Settings\<application name>\<section>, where values stored there
// before are found too; elsewhere in the user's configuration folder, in
// <application name>/<section>.conf. Every save is written out at once.
class QtSettingsStore : public SettingsStore {
public:
    QString GetSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) override;
    void SaveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override;
};
