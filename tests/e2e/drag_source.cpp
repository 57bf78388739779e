// Stands in for a file manager in the end-to-end tests: a small window at
// the screen's top-left corner that, when pressed, drags what its arguments
// name (file:// URLs, or text after "text:") as a file manager would, offering
// copy, move and link. It prints how the drop ended ("copy", "link", "move" or
// "ignored") and exits soon after.
// Usage: kelvarro-e2e-drag-source URL... | text:TEXT
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

const char *actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignored";
    }
}

class DragSource : public QWidget {
public:
    explicit DragSource(QStringList items) : m_items(std::move(items))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setGeometry(0, 0, 120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *data = new QMimeData;
        if (m_items.size() == 1 && m_items.front().startsWith(QLatin1String("text:"))) {
            data->setText(m_items.front().mid(5));
        } else {
            QList<QUrl> urls;
            for (const QString &item : m_items)
                urls.append(QUrl(item));
            data->setUrls(urls);
        }
        // A target fetches the dropped data after the drop has ended here:
        // the drag object outlives exec, and the program stays a moment.
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction result =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("%s\n", actionName(result));
        std::fflush(stdout);
        QTimer::singleShot(1000, qApp, &QApplication::quit);
    }

private:
    QStringList m_items;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList items = QApplication::arguments().mid(1);
    if (items.isEmpty()) {
        std::fprintf(stderr, "usage: kelvarro-e2e-drag-source URL... | text:TEXT\n");
        return 64;
    }
    DragSource source(items);
    source.show();
    return app.exec();
}
