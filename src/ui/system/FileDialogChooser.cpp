#include "ui/system/FileDialogChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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

QString FileDialogChooser::chooseFile(const QString &title, const QStringList &nameFilters)
{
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
