// "Load Sample/Example Files": both boxes, the question, the folder.
#include "ScriptedSeams.h"
#include "ui/main/Form1.h"
#include "ui/main/PathBox.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");
}

class SampleFilesTest : public QObject {
    Q_OBJECT

    ScriptedServices *m_seams = nullptr;
    Form1 *m_form = nullptr;

    PathBox *box(const char *name) { return m_form->findChild<PathBox *>(QLatin1String(name)); }
    void pressSamples()
    {
        QTest::mouseClick(m_form->findChild<QWidget *>(QStringLiteral("PushButton6")),
                          Qt::LeftButton);
    }
    void open(const QString &installationFolder)
    {
        m_seams->installationFolder = installationFolder;
        m_form = new Form1(m_seams->services());
        m_form->show();
    }

private slots:
    void init() { m_seams = new ScriptedServices; }
    void cleanup()
    {
        delete m_form;
        m_form = nullptr;
        delete m_seams;
    }

    void noLeavesTheSamplePathsAndOpensNothing()
    {
        open(QStringLiteral("/opt/kelvarro"));
        m_seams->boxes.answers = {MessageBoxes::No};
        pressSamples();
        QCOMPARE(box("Text1")->text(),
                 QDir::toNativeSeparators("/opt/kelvarro/Samples/sample.txt"));
        QCOMPARE(box("Text2")->text(),
                 QDir::toNativeSeparators("/opt/kelvarro/Samples/filelist.txt"));
        QCOMPARE(m_seams->boxes.calls.size(), 1);
        QCOMPARE(m_seams->boxes.calls[0].prompt, kQuestion);
        QCOMPARE(m_seams->boxes.calls[0].style, 4);
        QCOMPARE(m_seams->boxes.calls[0].title, QString());
        QVERIFY(m_seams->shell.folders.isEmpty());
    }

    void yesShowsTheSamplesFolder()
    {
        open(QStringLiteral("/opt/kelvarro"));
        m_seams->boxes.answers = {MessageBoxes::Yes};
        pressSamples();
        QCOMPARE(m_seams->shell.folders,
                 QStringList({QDir::toNativeSeparators("/opt/kelvarro/Samples/")}));
        QVERIFY(m_seams->shell.addresses.isEmpty());
        QCOMPARE(m_seams->boxes.calls.size(), 1);
    }

    void pressingAgainOverwritesBrowsedPathsAndAsksAgain()
    {
        open(QStringLiteral("/opt/kelvarro"));
        pressSamples();
        m_seams->fileDialog.choices = {QStringLiteral("/chosen/elsewhere.doc")};
        QTest::mouseClick(m_form->findChild<QWidget *>(QStringLiteral("PushButton1")),
                          Qt::LeftButton);
        QCOMPARE(box("Text1")->text(), QStringLiteral("/chosen/elsewhere.doc"));
        pressSamples();
        QCOMPARE(box("Text1")->text(),
                 QDir::toNativeSeparators("/opt/kelvarro/Samples/sample.txt"));
        QCOMPARE(m_seams->boxes.prompts(), QStringList({kQuestion, kQuestion}));
    }

    // The desktop may fail to show a missing folder; the program says nothing.
    void missingSamplesFolderBringsNoMessageOfOurOwn()
    {
        QTemporaryDir emptyFolder;
        open(emptyFolder.path());
        m_seams->shell.succeeds = false;
        m_seams->boxes.answers = {MessageBoxes::Yes};
        pressSamples();
        QCOMPARE(box("Text2")->text(),
                 QDir::toNativeSeparators(emptyFolder.path() + "/Samples/filelist.txt"));
        QCOMPARE(m_seams->shell.folders.size(), 1);
        QCOMPARE(m_seams->boxes.prompts(), QStringList({kQuestion}));
    }

    void aQuestionThatFailsCountsAsYes()
    {
        open(QStringLiteral("/opt/kelvarro"));
        m_seams->boxes.failNext = true;
        pressSamples();
        QCOMPARE(m_seams->boxes.calls.size(), 1);
        QVERIFY(m_seams->boxes.calls[0].prompt.contains(
            QStringLiteral("in Kelvarro11/7/2013.Form1.PushButton6_Click at line 104\r\r")));
        QCOMPARE(m_seams->shell.folders.size(), 1);
    }

    // The promise of the button: Start Saving right after it makes copies.
    void startSavingRightAfterMakesTheSampleCopies()
    {
        const QString installed = qEnvironmentVariable("KELVARRO_BIN_DIR");
        QVERIFY(QFileInfo::exists(installed + "/Samples/sample.txt"));
        open(installed);
        QTemporaryDir workFolder;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workFolder.path()));

        pressSamples();
        QTest::mouseClick(m_form->findChild<QWidget *>(QStringLiteral("PushButton3")),
                          Qt::LeftButton);
        QDir::setCurrent(previous);

        QCOMPARE(m_seams->boxes.prompts(), QStringList({kQuestion, QStringLiteral("Done.")}));
        QFile sample(installed + "/Samples/sample.txt");
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray content = sample.readAll();
        const QStringList copies = QDir(workFolder.path()).entryList(QDir::Files, QDir::Name);
        QVERIFY2(copies.size() >= 2, qPrintable(copies.join(QLatin1Char(','))));
        for (const QString &name : copies) {
            QFile copy(workFolder.filePath(name));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), content);
        }
    }
};

QTEST_MAIN(SampleFilesTest)
#include "SampleFilesTest.moc"
