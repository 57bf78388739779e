// Dropping a file on a path box, or on the frame around it: one existing
// local file fills that box as the open-file dialog would; anything else is
// refused from the drag's start and changes nothing.
#include "support/FileFixtures.h"
#include "support/ScriptedServices.h"
#include "ui/main/FileDropTarget.h"
#include "ui/main/PathBox.h"
#include "ui/system/FileDialogChooser.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <memory>

namespace {

// What the drop target answered to one drag: drag-enter, drag-move and drop
// accepted or not, and the action of an accepted drop.
struct Answers {
    bool enter = false, move = false, drop = false;
    Qt::DropAction action = Qt::IgnoreAction;
    bool operator==(const Answers &) const = default;
};
char *toString(const Answers &a)
{
    return QTest::toString(QStringLiteral("enter %1, move %2, drop %3, action %4")
                               .arg(a.enter)
                               .arg(a.move)
                               .arg(a.drop)
                               .arg(int(a.action)));
}
const Answers kTaken{true, true, true, Qt::CopyAction};
const Answers kRefused{};

// A drag of `data` over `target` and dropped there, as real events sent to it.
Answers dragAndDrop(QWidget *target, const QMimeData &data,
                    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at + QPoint(1, 1), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at + QPoint(1, 1)), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted(),
            drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction};
}

// Data as a file manager drags it: text/uri-list.
std::unique_ptr<QMimeData> urls(const QList<QUrl> &list)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(list);
    return data;
}

} // namespace

class FileDropTest : public QObject {
    Q_OBJECT

    fixtures::TempFolder folder{fixtures::tmpfsTemplate()};
    std::unique_ptr<ScriptedForm1> w;

    // The box each drop target fills, and the one it leaves alone.
    static QString boxOf(const QString &target)
    {
        return target == QStringLiteral("Text1") || target == QStringLiteral("Frame2")
                   ? QStringLiteral("Text1")
                   : QStringLiteral("Text2");
    }
    static QString otherBox(const QString &box)
    {
        return box == QStringLiteral("Text1") ? QStringLiteral("Text2") : QStringLiteral("Text1");
    }
    static void targets()
    {
        QTest::addColumn<QString>("target");
        for (const char *target : {"Text1", "Frame2", "Text2", "Frame1"})
            QTest::newRow(target) << QString::fromLatin1(target);
    }

private slots:
    void init()
    {
        folder.clear();
        w = std::make_unique<ScriptedForm1>();
        w->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w->form));
        w->get<PathBox>("Text1")->setText(QStringLiteral("/earlier/source.doc"));
        w->get<PathBox>("Text2")->setText(QStringLiteral("/earlier/list.txt"));
    }
    void cleanup() { w.reset(); }

    void boxesAndFramesTakeDrops()
    {
        for (const char *name : {"Text1", "Text2", "Frame1", "Frame2"})
            QVERIFY2(w->get(name)->acceptDrops(), name);
    }

    // The file's full path, as the dialog gives it, in the box the drop was
    // over (or whose frame it was over); the other box is left as it was.
    void oneFileFillsItsOwnBox_data() { targets(); }
    void oneFileFillsItsOwnBox()
    {
        QFETCH(QString, target);
        const QString box = boxOf(target);
        const QString other = w->text(otherBox(box));
        const QString file = folder.write(QStringLiteral("my list #1.txt"), "a\n");
        const auto data = urls({QUrl::fromLocalFile(file)});
        data->setText(file); // as file managers add it: the URL decides
        QCOMPARE(dragAndDrop(w->get(target), *data), kTaken);
        QCOMPARE(w->text(box), QDir::toNativeSeparators(file));
        QCOMPARE(w->text(otherBox(box)), other);
        // The dialog opens next in the dropped file's folder, as after a choice.
        QCOMPARE(w->seams.remembered, QStringList{w->text(box)});
        QVERIFY(w->seams.boxes.isEmpty());
        QVERIFY(w->seams.dialogs.isEmpty());
    }

    // A link to a file is a file; the box shows the link's path, as the
    // dialog does for a link chosen there.
    void linkToAFileIsAFile()
    {
        const QString file = folder.write(QStringLiteral("real.bin"), "x");
        folder.link(file, QStringLiteral("link.bin"));
        const auto data = urls({QUrl::fromLocalFile(folder.at(QStringLiteral("link.bin")))});
        QCOMPARE(dragAndDrop(w->get("Text1"), *data), kTaken);
        QCOMPARE(w->text("Text1"), folder.at(QStringLiteral("link.bin")));
    }

    // The dialog's path form: absolute and cleaned, this machine named or not.
    void pathIsCleanedAndThisMachineMayBeNamed_data()
    {
        QTest::addColumn<QString>("url"); // %1: the folder
        QTest::newRow("dots") << "file://%1/./sub/../a.txt";
        QTest::newRow("localhost") << "file://localhost%1/a.txt";
        QTest::newRow("this machine") << "file://" + QSysInfo::machineHostName() + "%1/a.txt";
    }
    void pathIsCleanedAndThisMachineMayBeNamed()
    {
        QFETCH(QString, url);
        folder.mkdir(QStringLiteral("sub"));
        const QString file = folder.write(QStringLiteral("a.txt"), "a");
        QMimeData data;
        data.setUrls({QUrl(url.arg(folder.path()))});
        QCOMPARE(DroppedFilePath(&data).value_or(QStringLiteral("<none>")), file);
        QCOMPARE(dragAndDrop(w->get("Frame1"), data), kTaken);
        QCOMPARE(w->text("Text2"), file);
    }

    // Refused already on entering and while moving, so the pointer says "no
    // drop"; and dropped all the same, nothing changes in either box.
    void anythingElseIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"two files", "a folder", "an http URL", "a missing file", "plain text",
              "a path as plain text", "a link to a folder", "a dangling link", "another host",
              "a relative file URL", "no data at all", "a move only", "a file and a web page"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void anythingElseIsRefused()
    {
        QFETCH(QString, kind);
        const QString file = folder.write(QStringLiteral("file.txt"), "x");
        const QString second = folder.write(QStringLiteral("second.txt"), "y");
        const QString dir = folder.mkdir(QStringLiteral("dir"));
        folder.link(dir, QStringLiteral("dir-link"));
        folder.link(folder.at(QStringLiteral("gone")), QStringLiteral("dangling"));
        fixtures::CurrentFolder here(folder.path()); // a relative name would be found
        QMimeData data;
        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        if (kind == "two files")
            data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(second)});
        else if (kind == "a folder")
            data.setUrls({QUrl::fromLocalFile(dir)});
        else if (kind == "an http URL")
            data.setUrls({QUrl(QStringLiteral("https://example.com/file.txt"))});
        else if (kind == "a missing file")
            data.setUrls({QUrl::fromLocalFile(folder.at(QStringLiteral("missing.txt")))});
        else if (kind == "plain text")
            data.setText(QStringLiteral("some words"));
        else if (kind == "a path as plain text")
            data.setText(file);
        else if (kind == "a link to a folder")
            data.setUrls({QUrl::fromLocalFile(folder.at(QStringLiteral("dir-link")))});
        else if (kind == "a dangling link")
            data.setUrls({QUrl::fromLocalFile(folder.at(QStringLiteral("dangling")))});
        else if (kind == "another host")
            data.setUrls({QUrl(QStringLiteral("file://elsewhere.example") + file)});
        else if (kind == "a relative file URL")
            data.setUrls({QUrl(QStringLiteral("file:file.txt"))});
        else if (kind == "a move only") { // taking the path must not let the source delete it
            data.setUrls({QUrl::fromLocalFile(file)});
            actions = Qt::MoveAction;
        } else if (kind == "a file and a web page") {
            data.setUrls({QUrl::fromLocalFile(file), QUrl(QStringLiteral("https://x.example/"))});
        }
        if (kind != "a move only")
            QVERIFY(!DroppedFilePath(&data));

        for (const char *target : {"Text1", "Frame2", "Text2", "Frame1"}) {
            QCOMPARE(dragAndDrop(w->get(target), data, actions), kRefused);
            QCOMPARE(w->text("Text1"), QStringLiteral("/earlier/source.doc"));
            QCOMPARE(w->text("Text2"), QStringLiteral("/earlier/list.txt"));
        }
        QVERIFY(w->seams.remembered.isEmpty());
        QVERIFY(w->seams.boxes.isEmpty());
    }

    // Every drag over a box is decided by the drop target: the line edit's
    // own text drop is never reached, even were the box not locked.
    void lineEditsOwnTextDropIsNeverReached()
    {
        auto *box = w->get<PathBox>("Text1");
        box->setReadOnly(false);
        QMimeData data;
        data.setText(QStringLiteral("typed by dropping"));
        QCOMPARE(dragAndDrop(box, data, Qt::CopyAction | Qt::MoveAction), kRefused);
        QCOMPARE(box->text(), QStringLiteral("/earlier/source.doc"));
    }

    void noDataIsNoFile() { QVERIFY(!DroppedFilePath(nullptr)); }

    // Where the window's dialog remembers the last choice, a dropped file
    // is the last choice: the next dialog opens in its folder.
    void realDialogOpensNextWhereTheDroppedFileIs()
    {
        FileDialogChooser chooser;
        QCOMPARE(chooser.lastFolder(), QString());
        OpenFileDialog &dialog = chooser;
        dialog.rememberChoice(QStringLiteral("/home/user/Documents/LIST.TXT"));
        QCOMPARE(chooser.lastFolder(), QStringLiteral("/home/user/Documents"));
        dialog.rememberChoice(QString()); // nothing chosen: the folder stays
        QCOMPARE(chooser.lastFolder(), QStringLiteral("/home/user/Documents"));
    }
};

QTEST_MAIN(FileDropTest)
#include "FileDropTest.moc"
