#pragma once

#include "platform/BackupName.h"

#include <QString>

// cp's --backup[=CONTROL] and --suffix=SUFFIX, read as cp reads them: a
// CONTROL word or a beginning only one of them has; without one (-b, or
// --suffix alone) $VERSION_CONTROL, else "existing"; without a suffix
// $SIMPLE_BACKUP_SUFFIX, else "~". `control` is empty where --backup had no
// value, `suffix` null where none was given. Sets `misuse` (the message)
// for a word that is none of them.
BackupNaming ReadBackupOption(const QString &control, const QString *suffix, QString &misuse);
