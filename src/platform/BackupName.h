#pragma once

#include <QString>
#include <QStringView>

// How the old file of a replaced target is kept, in cp's --backup terms:
// under its name and a suffix (simple), as NAME.~N~ one past the highest
// such name (numbered), or numbered only where numbered ones exist already.
struct BackupNaming {
    enum class Control { None, Simple, Numbered, Existing };
    Control control = Control::None;
    QString suffix = QStringLiteral("~");
    bool wanted() const { return control != Control::None; }
    // Whether the folder's other names decide the backup's.
    bool numbers() const { return control == Control::Numbered || control == Control::Existing; }
};

// Where `entry` is a numbered backup ("NAME.~N~", N from 1), its NAME, with
// N in `number`; else empty, as for an N too large to count.
QStringView NumberedBackupOf(QStringView entry, qulonglong &number);

// The backup's name for `name`, given the highest numbered backup of it
// that its folder holds (0 for none).
QString BackupName(const QString &name, const BackupNaming &naming, qulonglong highest);
