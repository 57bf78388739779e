#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The per-user settings store of the platform for one application name and
// section. On Windows the registry key HKEY_CURRENT_USER\Software\VB and VBA
// Program Settings\<application name>\<section>, where values stored there
// before are found too; elsewhere the file <application name>/<section>.conf
// in the user's configuration folder.
std::unique_ptr<QSettings> OpenUserSettings(const QString &appName, const QString &section);
