#pragma once

#include <QString>
#include <QStringList>

// The modal open-file dialog. The windows show a real one; tests script the
// choice. `nameFilters` are in Qt's "Description (pattern pattern)" form.
class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;
    // The chosen file's full path, or an empty text when the user cancelled.
    virtual QString chooseFile(const QString &title, const QStringList &nameFilters) = 0;
    // A file was chosen without the dialog (dropped on the window): where
    // the dialog remembers the last choice, this is the last choice now.
    virtual void rememberChoice(const QString &path) { Q_UNUSED(path); }
};
