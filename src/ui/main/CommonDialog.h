#pragma once

#include <QObject>
#include <QString>

class OpenFileDialog;

// The window's open-file dialog component (`CommonDialog1`): title, filter
// and file name as properties, ShowOpen to run the modal dialog. After a
// cancel FileName is left as it was, so a handler that clears it first can
// tell a cancel from a choice.
class CommonDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(QString DialogTitle READ DialogTitle WRITE setDialogTitle)
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
public:
    CommonDialog(OpenFileDialog &dialog, QObject *parent = nullptr);

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }

    void ShowOpen();

private:
    OpenFileDialog &m_dialog;
    QString m_fileName;
    QString m_dialogTitle;
    QString m_filter;
};
