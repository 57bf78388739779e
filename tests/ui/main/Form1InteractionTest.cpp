// Browsing into the two boxes, Help, the pointer rule and "Start Saving"
// through the window.
#include "kelvarro_config.h"
#include "support/FileFixtures.h"
#include "support/ScriptedServices.h"
#include "ui/main/CommonDialog.h"
#include "ui/main/PathBox.h"
#include "ui/system/TaskbarProgress.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {
// The task bar's side of a run, as text: "done/total", "paused", "clear";
// and what "Start Saving" was called at each update.
struct RecordedTaskbar : TaskbarProgress {
    QStringList calls, captions;
    QWidget *button = nullptr;
    void setProgress(qsizetype done, qsizetype total) override
    {
        calls << QStringLiteral("%1/%2").arg(done).arg(total);
        captions << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name) + " " +
                        static_cast<QAbstractButton *>(button)->text();
    }
    void setPaused() override { calls << QStringLiteral("paused"); }
    void clear() override { calls << QStringLiteral("clear"); }
};
} // namespace

class Form1InteractionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedForm1> w;

    // "Start Saving" on a source file and a list of names in `folder`, the
    // current folder while it runs; on the test's window unless another is
    // given.
    void startSaving(const QTemporaryDir &folder, const QByteArray &source, const QByteArray &names,
                     Form1 *form = nullptr)
    {
        form = form ? form : &w->form;
        QVERIFY(fixtures::writeFile(folder.filePath(QStringLiteral("source.bin")), source));
        QVERIFY(fixtures::writeFile(folder.filePath(QStringLiteral("names.txt")), names));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        form->findChild<PathBox *>("Text1")->setText(folder.filePath(QStringLiteral("source.bin")));
        form->findChild<PathBox *>("Text2")->setText(folder.filePath(QStringLiteral("names.txt")));
        if (m_beforeSaving)
            m_beforeSaving();
        QTest::mouseClick(form->findChild<QWidget *>("PushButton3"), Qt::LeftButton);
        QDir::setCurrent(previous);
    }
    std::function<void()> m_beforeSaving;

    // Bytes of address space the process holds (VmSize).
    static qint64 addressSpaceInUse()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        return 0;
    }

private slots:
    void init()
    {
        w = std::make_unique<ScriptedForm1>();
        w->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w->form));
    }
    void cleanup() { w.reset(); }

    void browsingFillsItsOwnBoxAndCancelOrFailureKeepIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("nameFilter");
        dataRow("source", "PushButton1", "Text1", "Select File To Copy And Rename",
                "All Files (*.*)|*.*", "All Files (*.*) (*)");
        dataRow("list", "PushButton2", "Text2", "Select Text File To Use",
                "Text Files (*.txt)|*.txt", "Text Files (*.txt) (*.[tT][xX][tT])");
    }
    void browsingFillsItsOwnBoxAndCancelOrFailureKeepIt()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, nameFilter);
        const bool source = box == QStringLiteral("Text1");
        const QString otherBox = source ? "Text2" : "Text1";
        // The other browse button first: title and filter must be set afresh.
        w->seams.choices = {"/other/choice.doc", "/home/user/Documents/LIST.TXT"};
        w->click(source ? "PushButton2" : "PushButton1");
        w->get<PathBox>(box)->setText(QStringLiteral("/earlier/choice.txt"));
        w->click(button);
        QCOMPARE(w->text(box), QStringLiteral("/home/user/Documents/LIST.TXT"));
        QCOMPARE(w->text(otherBox), QStringLiteral("/other/choice.doc"));
        auto *dialog = w->form.findChild<CommonDialog *>(QStringLiteral("CommonDialog1"));
        QCOMPARE(dialog->DialogTitle(), title);
        QCOMPARE(dialog->Filter(), filter);

        w->click(button); // no choice left: the user cancels
        QCOMPARE(w->text(box), QStringLiteral("/home/user/Documents/LIST.TXT"));
        QVERIFY(w->seams.boxes.isEmpty());

        w->seams.failNextDialog = true; // reported, and the box kept
        w->click(button);
        QCOMPARE(w->text(box), QStringLiteral("/home/user/Documents/LIST.TXT"));
        QCOMPARE(w->seams.boxes.size(), 1);
        const BoxCall report = w->seams.boxes[0];
        QCOMPARE(report.title, QStringLiteral("Application Error"));
        QCOMPARE(report.style, BoxStyle::Exclamation);
        const QString start = "The dialog could not be shown\r\nin Kelvarro11/7/2013.Form1." +
                              button + "_Click at line 106\r\r";
        QVERIFY2(report.prompt.startsWith(start), qPrintable(report.prompt));
        QCOMPARE(w->seams.dialogs.mid(1), QList<QStringList>(3, {title, nameFilter}));
    }

    void helpNamesTheContactPage()
    {
        w->click("PushButton5");
        const QString help =
            QStringLiteral("Questions? Please contact Team Quintrel at " KELVARRO_CONTACT_PAGE);
        QCOMPARE(w->seams.boxes,
                 QList<BoxCall>({{help, BoxStyle::OkOnly, {}}})); // no title: "Kelvarro"
        QVERIFY(QStringLiteral(KELVARRO_CONTACT_PAGE).endsWith(QStringLiteral("/contact/")));
    }

    // Over a push button the hand, elsewhere the arrow; a run's hourglass
    // stays. No control shows a pointer of its own.
    void pointerFollowsTheControlUnderTheMouse_data()
    {
        QTest::addColumn<int>("pointer"); // the row's tag names the control
        for (const char *name : {"PushButton1", "PushButton2", "PushButton3", "PushButton5",
                                 "PushButton6", "Form1", "Frame1", "Frame2", "Text1", "Text2"})
            QTest::newRow(name) << (QByteArray(name).startsWith("Push") ? 99 : 0);
    }
    void pointerFollowsTheControlUnderTheMouse()
    {
        QFETCH(int, pointer);
        QWidget *widget = w->get(QTest::currentDataTag());
        const auto notShowing = [&](Qt::CursorShape shape) {
            QStringList controls;
            for (QWidget *child : w->form.findChildren<QWidget *>())
                if (child->testAttribute(Qt::WA_SetCursor) || child->cursor().shape() != shape)
                    controls << child->objectName();
            return controls;
        };
        w->form.setMousePointer(99 - pointer);  // the opposite, so that the move must change it
        QTest::mouseMove(widget, QPoint(3, 3)); // no button held
        QCOMPARE(w->form.MousePointer(), pointer);
        const Qt::CursorShape shape = pointer == 99 ? Qt::PointingHandCursor : Qt::ArrowCursor;
        QCOMPARE(w->form.cursor().shape(), shape);
        QCOMPARE(notShowing(shape), QStringList());

        w->form.setMousePointer(Form1::Hourglass);
        QTest::mouseMove(widget, QPoint(4, 4)); // a new position, or no move is reported
        QCOMPARE(w->form.MousePointer(), Form1::Hourglass);
        QCOMPARE(w->form.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(notShowing(Qt::WaitCursor), QStringList());
    }

    void startSavingCopiesAndReportsFailuresUnderTheHourglass()
    {
        QTemporaryDir folder;
        QList<std::pair<int, Qt::CursorShape>> pointers; // while a box shows
        w->seams.onBox = [&] {
            pointers << std::pair(w->form.MousePointer(), w->form.cursor().shape());
        };
        const QByteArray payload("payload\0x", 9);
        startSaving(folder, payload, "one.bin\r\n  two.bin  \r\n\r\n");
        QCOMPARE(w->seams.boxes, QList<BoxCall>({{"Done.", BoxStyle::OkOnly, {}}}));
        QCOMPARE(fixtures::readFile(folder.filePath(QStringLiteral("one.bin"))), payload);
        QCOMPARE(fixtures::readFile(folder.filePath(QStringLiteral("two.bin"))), payload);

        // A name that cannot be written is reported, and the run goes on.
        w->form.setMousePointer(Form1::CustomPointer); // pressed with the hand showing
        startSaving(folder, "text",
                    folder.filePath(QStringLiteral("missing-folder/copy.txt")).toUtf8() + "\n" +
                        folder.filePath(QStringLiteral("copy.txt")).toUtf8());
        QCOMPARE(w->seams.boxes.size(), 3);
        QCOMPARE(w->seams.boxes[1].title, QStringLiteral("Application Error"));
        QVERIFY(w->seams.boxes[1].prompt.contains(QStringLiteral("PushButton3_Click at line 154")));
        QCOMPARE(w->seams.boxes[2], BoxCall({"Done.", BoxStyle::OkOnly, {}}));
        QCOMPARE(pointers,
                 (QList<std::pair<int, Qt::CursorShape>>(
                     {{0, Qt::ArrowCursor}, {11, Qt::WaitCursor}, {0, Qt::ArrowCursor}})));
        QCOMPARE(w->form.MousePointer(), Form1::DefaultPointer);
        QCOMPARE(fixtures::readFile(folder.filePath(QStringLiteral("copy.txt"))),
                 QByteArray("text"));
    }

    // The session ending (or a signal) during a run: the run stops at the
    // next name and says no "Done.", as the program is ending.
    void runStopsAtTheNextNameWhenAsked()
    {
        int asked = 0;
        w->seams.stopRequested = [&asked] { return ++asked > 1; };
        QTemporaryDir folder;
        startSaving(folder, "x", "one\ntwo\nthree\n");
        QCOMPARE(w->seams.boxes, QList<BoxCall>());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"names.txt", "one", "source.bin"}));
        QCOMPARE(w->form.MousePointer(), Form1::DefaultPointer);
    }

    // A hostile list gives a report a person can read: a huge name shown cut,
    // running out of memory said in plain words.
    void failureReportsStayReadable_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<qint64>("sparseSize"); // the list made this long with zeros
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hidden");
        const QByteArray name(1000, 'n');
        QTest::newRow("long name")
            << name + "/x" << qint64(0) << QString(200, u'n') + QChar(0x2026) << QString(201, u'n');
        QTest::newRow("out of memory") << QByteArray("x") << (qint64(1) << 30)
                                       << QStringLiteral(": out of memory\r\n") << "bad_alloc";
    }
    void failureReportsStayReadable()
    {
        QFETCH(QByteArray, list);
        QFETCH(qint64, sparseSize);
        QFETCH(QString, shown);
        QFETCH(QString, hidden);
        QTemporaryDir folder;
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_AS, &saved), 0);
        if (sparseSize > 0) {
            // Room for the run, not for the list: only the reading runs out.
            rlimit tight = saved;
            tight.rlim_cur = rlim_t(addressSpaceInUse() + (256 << 20));
            const QString names = folder.filePath(QStringLiteral("names.txt"));
            m_beforeSaving = [=] {
                QVERIFY(QFile::resize(names, sparseSize));
                QCOMPARE(::setrlimit(RLIMIT_AS, &tight), 0);
            };
        }
        startSaving(folder, "text", list);
        ::setrlimit(RLIMIT_AS, &saved);
        m_beforeSaving = nullptr;
        QCOMPARE(w->seams.boxes.size(), 2);
        const QString report = w->seams.boxes[0].prompt;
        QVERIFY2(report.contains(shown) && !report.contains(hidden), qPrintable(report.left(500)));
        QCOMPARE(w->seams.boxes[1], BoxCall({"Done.", BoxStyle::OkOnly, {}}));
    }

    // Past half a second (by the scripted clock, which moves on `step` ms at
    // each reading) a run shows how far it is on the task bar, four times a
    // second at most, paused while a failure's box waits and cleared before
    // "Done."; "Start Saving" keeps its caption all the while.
    void longRunShowsItsProgressOnTheTaskbar_data()
    {
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("failureShownWith"); // the last call then
        const QByteArrayList three{"a", "b", "c"};
        QByteArrayList twenty;
        for (int i = 0; i < 20; ++i)
            twenty << "n" + QByteArray::number(i);
        dataRow("half a second: nothing", QByteArrayList{"a", "b", "c", "d"}, 100, QStringList(),
                QString());
        dataRow("each name after half a second", three, 1000,
                QStringList{"0/3", "1/3", "2/3", "3/3", "clear"}, QString());
        dataRow("four a second at most", twenty, 50, QStringList{"14/20", "19/20", "clear"},
                QString());
        dataRow("paused while a failure is shown", QByteArrayList{"a", "no/such/folder/b", "c"},
                1000, QStringList{"0/3", "1/3", "2/3", "paused", "2/3", "3/3", "clear"},
                QStringLiteral("paused"));
    }
    void longRunShowsItsProgressOnTheTaskbar()
    {
        QFETCH(QByteArrayList, names);
        QFETCH(int, step);
        QFETCH(QStringList, calls);
        QFETCH(QString, failureShownWith);
        ScriptedServices seams;
        seams.step = step;
        RecordedTaskbar taskbar;
        Services services = seams.services();
        services.taskbar = &taskbar;
        Form1 form(services);
        taskbar.button = form.findChild<QWidget *>(QStringLiteral("PushButton3"));
        QString atFailure, atDone; // the last call when each box showed
        seams.onBox = [&] {
            const QString last = taskbar.calls.value(taskbar.calls.size() - 1);
            (seams.boxes.last().prompt == QStringLiteral("Done.") ? atDone : atFailure) = last;
        };
        QTemporaryDir folder;
        startSaving(folder, "x", names.join('\n'), &form);

        QCOMPARE(taskbar.calls, calls);
        QCOMPARE(atFailure, failureShownWith);
        QCOMPARE(atDone, calls.isEmpty() ? QString() : QStringLiteral("clear"));
        QCOMPARE(seams.boxes.last(), BoxCall({"Done.", BoxStyle::OkOnly, {}}));
        for (const QString &caption : taskbar.captions)
            QCOMPARE(caption, QStringLiteral("Start Saving Start Saving"));
    }

    // During a run the window system is answered a few times a second (a
    // posted event, standing in for an expose, is handled before "Done."),
    // but what the user does then is refused: a close request, a click on
    // "Start Saving" (also a screen reader's press), a file dropped on a box.
    void longRunAnswersTheWindowSystemButTakesNoInput()
    {
        QSignalSpy unloaded(&w->form, &Form1::unloaded);
        QTemporaryFile dropped;
        QVERIFY(dropped.open());
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(dropped.fileName())});
        bool handledDuringRun = false;
        w->seams.actions.emplace(2000, [&] {
            handledDuringRun = w->seams.boxes.isEmpty();
            QCloseEvent close;
            QApplication::sendEvent(w->form.windowHandle(), &close);
            w->click("PushButton3");
            w->get<QAbstractButton>("PushButton3")->click(); // as a screen reader presses it
            QWidget *box = w->get("Text1");
            QDropEvent drop(QPointF(box->rect().center()), Qt::CopyAction, &file, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
        });
        QTemporaryDir folder;
        startSaving(folder, "x", "a\nb\nc\nd\ne\n");
        QVERIFY(handledDuringRun);
        QCOMPARE(w->seams.boxes, QList<BoxCall>({{"Done.", BoxStyle::OkOnly, {}}}));
        QCOMPARE(unloaded.size(), 0);
        QVERIFY(w->form.isVisible());
        QCOMPARE(w->text("Text1"), folder.filePath(QStringLiteral("source.bin")));
    }

    void checkMessagesComeWithTheExclamationIcon_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("message");
        dataRow("both empty", "", "", "You forgot to input file to copy and rename.");
        dataRow("list empty", "/etc/hostname", "  ", "You forgot to input text file to use.");
        dataRow("source missing", "/no/such/source", "/no/such/list",
                "File to copy and rename not found.");
    }
    void checkMessagesComeWithTheExclamationIcon()
    {
        QFETCH(QString, source);
        QFETCH(QString, list);
        QFETCH(QString, message);
        w->get<PathBox>("Text1")->setText(source);
        w->get<PathBox>("Text2")->setText(list);
        w->click("PushButton3");
        QCOMPARE(w->seams.boxes, QList<BoxCall>({{message, BoxStyle::Exclamation, {}}}));
        QCOMPARE(w->form.MousePointer(), Form1::DefaultPointer);
    }
};

QTEST_MAIN(Form1InteractionTest)
#include "Form1InteractionTest.moc"
