#pragma once

#include "ui/system/OpenFileDialog.h"

#include <QPointer>

class QFileDialog;
class QWidget;

// The open-file dialog, modal over the owner window: the system's own where
// it has one (Windows'), else a QFileDialog; what the dialog remembers stays
// in the process.
class FileDialogChooser : public OpenFileDialog {
public:
    explicit FileDialogChooser(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }
    QString chooseFile(const QString &title, const QStringList &nameFilters) override;
    void rememberChoice(const QString &path) override;
    // Where the next dialog opens; empty: the dialog's own default.
    QString lastFolder() const { return m_lastFolder; }

private:
    QPointer<QWidget> m_owner;
    QString m_lastFolder; // later dialogs open where the last choice was made
};

// Keeps what Qt's own file dialog remembers (history, last folder, its
// view) in the process: Qt would write it to a file in the user's
// configuration folder. (On Windows it would write the registry, which no
// path turns away: there the system's dialog is asked directly.)
void KeepDialogMemoryInProcess();

// Sets up a dialog for choosing one existing file. The filters' pattern
// lists stay hidden: they are spelt for matching, the descriptions say it.
void PrepareOpenFileDialog(QFileDialog &dialog, const QString &title,
                           const QStringList &nameFilters);
