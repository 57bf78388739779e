#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QMimeData;
class QWidget;

// The full path of the one existing local file that `data` carries as a URL
// (a file manager's text/uri-list), in the form the open-file dialog gives:
// absolute, cleaned, native separators, links left as named. Nothing for
// any other data: no URL or several, a folder, a missing file, a remote URL
// or one naming another host, plain text.
std::optional<QString> DroppedFilePath(const QMimeData *data);

// Lets widgets take one file dropped on them. Each watched widget accepts
// drops, and every drag over it is decided here: one existing local file is
// taken (already at drag-enter and drag-move, so the pointer tells), as a
// copy or link, never a move; anything else is refused. No other drag
// handling of the widget is reached, so a line edit's own text drop is not.
class FileDropTarget : public QObject {
    Q_OBJECT
public:
    explicit FileDropTarget(QObject *parent = nullptr);
    void watch(QWidget *widget);

signals:
    // A file was dropped; `path` as DroppedFilePath gives it.
    void fileDropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
