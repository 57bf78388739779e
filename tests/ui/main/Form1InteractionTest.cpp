// Browsing into the two boxes, Help, the pointer rule and "Start Saving"
// through the window.
#include "ScriptedSeams.h"
#include "kelvarro_config.h"
#include "ui/main/CommonDialog.h"
#include "ui/main/Form1.h"
#include "ui/main/PathBox.h"
#include "ui/main/PushButton.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kAllFiles = QStringLiteral("All Files (*.*) (*)");
const QString kTextFiles = QStringLiteral("Text Files (*.txt) (*.[tT][xX][tT])");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A mouse move with no button held, as the window system delivers it.
void hover(QWidget *widget, QPoint at = QPoint(3, 3))
{
    QTest::mouseMove(widget, at);
}

} // namespace

class Form1InteractionTest : public QObject {
    Q_OBJECT

    ScriptedServices *m_seams = nullptr;
    Form1 *m_form = nullptr;

    template <class T = QWidget> T *control(const char *name)
    {
        return m_form->findChild<T *>(QLatin1String(name));
    }
    void click(const char *button) { QTest::mouseClick(control(button), Qt::LeftButton); }

private slots:
    void init()
    {
        m_seams = new ScriptedServices;
        m_form = new Form1(m_seams->services());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    void cleanup()
    {
        delete m_form;
        delete m_seams;
    }

    void browsePutsTheChoiceInItsBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("otherBox");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("nameFilter");
        QTest::newRow("source") << "PushButton1"
                                << "Text1"
                                << "Text2"
                                << "Select File To Copy And Rename"
                                << "All Files (*.*)|*.*" << kAllFiles;
        QTest::newRow("list") << "PushButton2"
                              << "Text2"
                              << "Text1"
                              << "Select Text File To Use"
                              << "Text Files (*.txt)|*.txt" << kTextFiles;
    }
    void browsePutsTheChoiceInItsBox()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, otherBox);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, nameFilter);
        auto *pathBox = m_form->findChild<PathBox *>(box);
        pathBox->setText(QStringLiteral("/earlier/choice.txt"));
        m_seams->fileDialog.choices = {QStringLiteral("/home/user/Documents/LIST.TXT")};

        QTest::mouseClick(m_form->findChild<QWidget *>(button), Qt::LeftButton);

        QCOMPARE(m_seams->fileDialog.calls.size(), 1);
        QCOMPARE(m_seams->fileDialog.calls[0].title, title);
        QCOMPARE(m_seams->fileDialog.calls[0].nameFilters, QStringList({nameFilter}));
        QCOMPARE(pathBox->text(), QStringLiteral("/home/user/Documents/LIST.TXT"));
        QVERIFY(m_form->findChild<PathBox *>(otherBox)->text().isEmpty());
        auto *dialog = m_form->findChild<CommonDialog *>(QStringLiteral("CommonDialog1"));
        QCOMPARE(dialog->DialogTitle(), title);
        QCOMPARE(dialog->Filter(), filter);
        QVERIFY(m_seams->boxes.calls.isEmpty());
    }

    void cancelLeavesTheBoxAsItWas_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::newRow("source") << "PushButton1"
                                << "Text1";
        QTest::newRow("list") << "PushButton2"
                              << "Text2";
    }
    void cancelLeavesTheBoxAsItWas()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        auto *pathBox = m_form->findChild<PathBox *>(box);
        auto *browse = m_form->findChild<QWidget *>(button);

        // A choice first, so that the dialog's file name is not empty when
        // the cancelled one starts.
        m_seams->fileDialog.choices = {QStringLiteral("/first/choice.txt")};
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(pathBox->text(), QStringLiteral("/first/choice.txt"));

        m_seams->fileDialog.choices.clear(); // the user cancels
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(pathBox->text(), QStringLiteral("/first/choice.txt"));
        QVERIFY(m_seams->boxes.calls.isEmpty());
    }

    void titleAndFilterAreSetAfreshOnEveryClick()
    {
        m_seams->fileDialog.choices = {QStringLiteral("/a.doc"), QStringLiteral("/b.txt")};
        click("PushButton1");
        click("PushButton2");
        QCOMPARE(m_seams->fileDialog.calls[0].nameFilters, QStringList({kAllFiles}));
        QCOMPARE(m_seams->fileDialog.calls[1].title, QStringLiteral("Select Text File To Use"));
        QCOMPARE(m_seams->fileDialog.calls[1].nameFilters, QStringList({kTextFiles}));
        QCOMPARE(control<PathBox>("Text1")->text(), QStringLiteral("/a.doc"));
        QCOMPARE(control<PathBox>("Text2")->text(), QStringLiteral("/b.txt"));
    }

    void failingDialogIsReportedAndTheBoxKept()
    {
        control<PathBox>("Text1")->setText(QStringLiteral("/kept.txt"));
        m_seams->fileDialog.failNext = true;
        click("PushButton1");
        QCOMPARE(m_seams->boxes.calls.size(), 1);
        const BoxCall report = m_seams->boxes.calls[0];
        QCOMPARE(report.title, QStringLiteral("Application Error"));
        QCOMPARE(report.style, 48);
        QVERIFY2(report.prompt.startsWith(
                     QStringLiteral("The dialog could not be shown\r\nin Kelvarro11/7/2013.Form1."
                                    "PushButton1_Click at line 106\r\r")),
                 qPrintable(report.prompt));
        QCOMPARE(control<PathBox>("Text1")->text(), QStringLiteral("/kept.txt"));
    }

    void helpNamesTheContactPage()
    {
        click("PushButton5");
        QCOMPARE(m_seams->boxes.calls.size(), 1);
        QCOMPARE(
            m_seams->boxes.calls[0].prompt,
            QStringLiteral("Questions? Please contact Team Quintrel at " KELVARRO_CONTACT_PAGE));
        QCOMPARE(m_seams->boxes.calls[0].style, 0);
        QCOMPARE(m_seams->boxes.calls[0].title, QString()); // the box shows "Kelvarro"
        QVERIFY(QStringLiteral(KELVARRO_CONTACT_PAGE).endsWith(QStringLiteral("/contact/")));
    }

    void pointerFollowsTheControlUnderTheMouse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pointer");
        for (const char *button :
             {"PushButton1", "PushButton2", "PushButton3", "PushButton5", "PushButton6"})
            QTest::newRow(button) << button << 99;
        for (const char *other : {"Form1", "Frame1", "Frame2", "Text1", "Text2"})
            QTest::newRow(other) << other << 0;
    }
    void pointerFollowsTheControlUnderTheMouse()
    {
        QFETCH(QString, name);
        QFETCH(int, pointer);
        QWidget *widget =
            name == QStringLiteral("Form1") ? m_form : m_form->findChild<QWidget *>(name);
        // Start from the opposite pointer so that the move must change it.
        m_form->setMousePointer(pointer == 99 ? 0 : 99);
        hover(widget);
        QCOMPARE(m_form->MousePointer(), pointer);
        const Qt::CursorShape shape = pointer == 99 ? Qt::PointingHandCursor : Qt::ArrowCursor;
        QCOMPARE(m_form->cursor().shape(), shape);
        QCOMPARE(widget->cursor().shape(), shape); // the control shows the window's pointer
    }

    void everyControlShowsTheWindowsPointer()
    {
        m_form->setMousePointer(Form1::Hourglass);
        for (QWidget *child : m_form->findChildren<QWidget *>()) {
            QVERIFY2(!child->testAttribute(Qt::WA_SetCursor), qPrintable(child->objectName()));
            QCOMPARE(child->cursor().shape(), Qt::WaitCursor);
        }
    }

    void hourglassStaysWhateverTheMouseCrosses()
    {
        m_form->setMousePointer(Form1::Hourglass);
        for (const char *name : {"PushButton3", "Frame1", "Text2", "PushButton6"}) {
            hover(control(name));
            QCOMPARE(m_form->MousePointer(), Form1::Hourglass);
            QCOMPARE(m_form->cursor().shape(), Qt::WaitCursor);
        }
        hover(m_form, QPoint(2, 190));
        QCOMPARE(m_form->MousePointer(), Form1::Hourglass);
    }

    void startSavingCopiesIntoTheCurrentFolder()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        writeFile(folder.filePath(QStringLiteral("source.bin")), QByteArray("payload\0x", 9));
        writeFile(folder.filePath(QStringLiteral("names.txt")), "one.bin\r\n  two.bin  \r\n\r\n");
        control<PathBox>("Text1")->setText(folder.filePath(QStringLiteral("source.bin")));
        control<PathBox>("Text2")->setText(folder.filePath(QStringLiteral("names.txt")));
        QList<int> pointerDuringBoxes;
        m_seams->boxes.onShow = [&](const BoxCall &) {
            pointerDuringBoxes << m_form->MousePointer();
        };

        click("PushButton3");
        QDir::setCurrent(previous);

        QCOMPARE(m_seams->boxes.prompts(), QStringList({QStringLiteral("Done.")}));
        QCOMPARE(m_seams->boxes.calls[0].style, 0);
        QCOMPARE(m_seams->boxes.calls[0].title, QString());
        QCOMPARE(pointerDuringBoxes, QList<int>({Form1::DefaultPointer}));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("one.bin"))), QByteArray("payload\0x", 9));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("two.bin"))), QByteArray("payload\0x", 9));
    }

    void hourglassShowsWhileAFailureIsReported()
    {
        QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("source.txt")), "text");
        writeFile(folder.filePath(QStringLiteral("names.txt")),
                  folder.filePath(QStringLiteral("missing-folder/copy.txt")).toUtf8() + "\n" +
                      folder.filePath(QStringLiteral("copy.txt")).toUtf8());
        control<PathBox>("Text1")->setText(folder.filePath(QStringLiteral("source.txt")));
        control<PathBox>("Text2")->setText(folder.filePath(QStringLiteral("names.txt")));
        m_form->setMousePointer(Form1::CustomPointer); // pressed with the hand showing
        QList<Qt::CursorShape> shapes;
        m_seams->boxes.onShow = [&](const BoxCall &) { shapes << m_form->cursor().shape(); };

        click("PushButton3");

        QCOMPARE(m_seams->boxes.calls.size(), 2);
        QCOMPARE(m_seams->boxes.calls[0].title, QStringLiteral("Application Error"));
        QVERIFY(m_seams->boxes.calls[0].prompt.contains(
            QStringLiteral("PushButton3_Click at line 154")));
        QCOMPARE(m_seams->boxes.calls[1].prompt, QStringLiteral("Done."));
        QCOMPARE(shapes, QList<Qt::CursorShape>({Qt::WaitCursor, Qt::ArrowCursor}));
        QCOMPARE(m_form->MousePointer(), Form1::DefaultPointer);
        QCOMPARE(readFile(folder.filePath(QStringLiteral("copy.txt"))), QByteArray("text"));
    }

    void checkMessagesComeWithTheExclamationIcon_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("message");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "You forgot to input file to copy and rename.";
        QTest::newRow("list empty") << "/etc/hostname"
                                    << "  "
                                    << "You forgot to input text file to use.";
        QTest::newRow("source missing") << "/no/such/source"
                                        << "/no/such/list"
                                        << "File to copy and rename not found.";
    }
    void checkMessagesComeWithTheExclamationIcon()
    {
        QFETCH(QString, source);
        QFETCH(QString, list);
        QFETCH(QString, message);
        control<PathBox>("Text1")->setText(source);
        control<PathBox>("Text2")->setText(list);
        click("PushButton3");
        QCOMPARE(m_seams->boxes.prompts(), QStringList({message}));
        QCOMPARE(m_seams->boxes.calls[0].style, 48);
        QCOMPARE(m_seams->boxes.calls[0].title, QString());
        QCOMPARE(m_form->MousePointer(), Form1::DefaultPointer);
    }
};

QTEST_MAIN(Form1InteractionTest)
#include "Form1InteractionTest.moc"
