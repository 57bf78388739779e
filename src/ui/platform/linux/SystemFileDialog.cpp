#include "ui/platform/SystemFileDialog.h"

std::optional<QString> ChooseWithSystemDialog(QWidget *, const QString &, const QStringList &,
                                              const QString &)
{
    return std::nullopt; // Qt's dialog, whose memory is kept in the process
}
