#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The system's own open-file dialog for one existing file, modal over
// `owner`'s window, asked directly where Qt's QFileDialog would keep what it
// learns where the user's settings live, beyond any path we could give it:
// on Windows the registry (HKEY_CURRENT_USER\Software\QtProject). Filters
// are Qt's ("Text files (*.txt)"); `folder` is where it opens, empty for
// the system's choice. Gives the chosen file, or an empty text when the user
// cancelled; nothing where there is no such dialog (Linux, where Qt's is
// used), or it could not be shown.
std::optional<QString> ChooseWithSystemDialog(QWidget *owner, const QString &title,
                                              const QStringList &nameFilters,
                                              const QString &folder);
