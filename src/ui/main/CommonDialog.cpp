/*
 * Runs the open-file dialog with its title and with the filter converted to name filters, and
 * keeps the result only when a file was chosen.
 */
#include "ui/main/CommonDialog.h"

#include "ui/main/DialogFilter.h"
#include "ui/system/OpenFileDialog.h"

CommonDialog::CommonDialog(OpenFileDialog &dialog, QObject *parent)
    : QObject(parent), m_dialog(dialog)
{
}

void CommonDialog::ShowOpen()
{
    const QString chosen = m_dialog.chooseFile(m_dialogTitle, DialogNameFilters(m_filter));
    if (!chosen.isEmpty())
        m_fileName = chosen;
}
