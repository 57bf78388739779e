#include "ui/system/FileDialogChooser.h"

#include "ui/platform/SystemFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

void PrepareOpenFileDialog(QFileDialog &dialog, const QString &title,
                           const QStringList &nameFilters)
{
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
}

void KeepDialogMemoryInProcess()
{
    // Qt's own dialog keeps its history, last folder and view in the
    // per-user settings Qt programs share, by the default path. That path
    // now leads where nothing can be written or read, so what the dialog
    // learns lasts as long as the process. The program's own setting is
    // kept by a path of its own (OpenUserSettings).
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

QString FileDialogChooser::chooseFile(const QString &title, const QStringList &nameFilters)
{
    if (const std::optional<QString> chosen =
            ChooseWithSystemDialog(m_owner, title, nameFilters, m_lastFolder)) {
        rememberChoice(*chosen);
        return QDir::toNativeSeparators(*chosen);
    }
    KeepDialogMemoryInProcess();
    QFileDialog dialog(m_owner);
    PrepareOpenFileDialog(dialog, title, nameFilters);
    if (!m_lastFolder.isEmpty())
        dialog.setDirectory(m_lastFolder);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString chosen = dialog.selectedFiles().value(0);
    rememberChoice(chosen);
    return QDir::toNativeSeparators(chosen);
}

void FileDialogChooser::rememberChoice(const QString &path)
{
    if (!path.isEmpty())
        m_lastFolder = QFileInfo(QDir::fromNativeSeparators(path)).absolutePath();
}
