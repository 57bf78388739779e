#include "ui/main/FileDropTarget.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>

namespace {

// A file URL names this machine when it names no host, "localhost" or this
// machine's own name; any other host is another machine's file.
bool namesThisMachine(const QUrl &url)
{
    const QString host = url.host();
    return host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// Taking a path never moves the file: a copy, else a link, else no drop.
std::optional<Qt::DropAction> dropAction(Qt::DropActions possible)
{
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return std::nullopt;
}

} // namespace

std::optional<QString> DroppedFilePath(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile() || !namesThisMachine(urls.front()))
        return std::nullopt;
    QUrl url = urls.front();
    url.setHost(QString()); // "file://localhost/a" is "/a", not "//localhost/a"
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    if (!QFileInfo(path).isFile()) // follows links: a link to a file is a file
        return std::nullopt;
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

FileDropTarget::FileDropTarget(QObject *parent) : QObject(parent) {}

void FileDropTarget::watch(QWidget *widget)
{
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<QString> path = DroppedFilePath(drop->mimeData());
        const std::optional<Qt::DropAction> action = dropAction(drop->possibleActions());
        if (!path || !action) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(*action);
        drop->accept();
        if (event->type() == QEvent::Drop)
            emit fileDropped(*path);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
