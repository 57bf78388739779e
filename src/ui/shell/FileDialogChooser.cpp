/*
 * Asks the user for one existing file in a modal Qt file dialog owned by m_owner. It returns the
 * path with native separators, or an empty string when the dialog is not accepted.
 */
#include "ui/shell/FileDialogChooser.h"

#include <QDir>
#include <QFileDialog>

void PrepareOpenFileDialog(QFileDialog &dialog, const QString &title,
                           const QStringList &nameFilters)
{
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a single file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // An empty list leaves the dialog's own filters as they are.
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
}

QString FileDialogChooser::chooseFile(const QString &title, const QStringList &nameFilters)
{
    QFileDialog dialog(m_owner);
    PrepareOpenFileDialog(dialog, title, nameFilters);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) yields an empty string instead of failing when nothing is selected.
    return QDir::toNativeSeparators(dialog.selectedFiles().value(0));
}
