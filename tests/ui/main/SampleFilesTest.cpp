// "Load Sample/Example Files": both boxes, the question, the folder.
#include "support/FileFixtures.h"
#include "support/ScriptedServices.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace {

// The exact prompt text, compared in full against the recorded box.
const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

} // namespace

class SampleFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedForm1> w;

    QString installed(const char *relative)
    {
        // Expected paths use native separators. installed("") yields the Samples folder with a
        // trailing separator.
        return QDir::toNativeSeparators(w->seams.installationFolder + "/Samples/" + relative);
    }

private slots:
    // A fresh window and seams for each test and each data row, so recorded boxes and folders
    // never carry over.
    void init()
    {
        w = std::make_unique<ScriptedForm1>();
        w->form.show();
    }
    void cleanup() { w.reset(); }

    // The desktop may fail to show the folder, the question to be asked: the
    // program says nothing of its own. Pressing again overwrites the boxes.
    void samplesFillBothBoxesAndOfferTheirFolder_data()
    {
        // 0 is no BoxAnswer; it sets failNextBox, so MsgBox throws Failure before recording
        // anything.
        QTest::addColumn<int>("answer"); // 0: the question cannot be shown
        QTest::addColumn<bool>("desktopShows");
        QTest::addColumn<bool>("opened");
        QTest::newRow("no") << int(BoxAnswer::No) << true << false;
        QTest::newRow("yes") << int(BoxAnswer::Yes) << true << true;
        QTest::newRow("yes, folder not shown") << int(BoxAnswer::Yes) << false << true;
        // When the question fails, the folder is still opened, and the one recorded box is the
        // program's error report.
        QTest::newRow("question fails, as yes") << 0 << true << true;
    }
    void samplesFillBothBoxesAndOfferTheirFolder()
    {
        QFETCH(int, answer);
        QFETCH(bool, desktopShows);
        QFETCH(bool, opened);
        if (answer == 0)
            w->seams.failNextBox = true;
        else
            w->seams.answers = {BoxAnswer(answer)};
        // With desktopShows false, showFolder returns false, yet no further box appears.
        w->seams.succeeds = desktopShows;
        w->click("PushButton6");
        QCOMPARE(w->text("Text1"), installed("sample.txt"));
        QCOMPARE(w->text("Text2"), installed("filelist.txt"));
        QCOMPARE(w->seams.folders, opened ? QStringList({installed("")}) : QStringList());
        QVERIFY(w->seams.addresses.isEmpty());
        QCOMPARE(w->seams.boxes.size(), 1);
        if (answer == 0)
            QVERIFY(w->seams.boxes[0].prompt.contains(
                QStringLiteral("in Kelvarro11/7/2013.Form1.PushButton6_Click at line 104\r\r")));
        else
            QCOMPARE(w->seams.boxes[0], BoxCall({kQuestion, BoxStyle::YesNo, {}}));

        // PushButton1 takes the scripted choice into Text1, so the next PushButton6 press must
        // overwrite it.
        w->seams.choices = {QStringLiteral("/chosen/elsewhere.doc")};
        w->click("PushButton1");
        QCOMPARE(w->text("Text1"), QStringLiteral("/chosen/elsewhere.doc"));
        w->click("PushButton6");
        QCOMPARE(w->text("Text1"), installed("sample.txt"));
        // The second press asks again. With no scripted answer left, the seam answers No.
        QCOMPARE(w->seams.boxes.last(), BoxCall({kQuestion, BoxStyle::YesNo, {}}));
    }

    // The promise of the button: Start Saving right after it makes copies.
    void startSavingRightAfterMakesTheSampleCopies()
    {
        ScriptedServices seams;
        // The real build folder, so Samples/sample.txt exists to be copied.
        seams.installationFolder = qEnvironmentVariable("KELVARRO_BIN_DIR");
        const QString sample = seams.installationFolder + QStringLiteral("/Samples/sample.txt");
        QVERIFY(QFileInfo::exists(sample));
        const QByteArray content = fixtures::readFile(sample);
        Form1 form(seams.services());
        form.show();
        QTemporaryDir workFolder;
        const QString previous = QDir::currentPath();
        // The copies land in the current directory, so the test switches to a temporary folder and
        // then restores the previous one.
        QVERIFY(QDir::setCurrent(workFolder.path()));
        QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("PushButton6")), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("PushButton3")), Qt::LeftButton);
        QDir::setCurrent(previous);

        // The question is answered No by default, and Start Saving ends with a "Done." box.
        QCOMPARE(seams.boxes, QList<BoxCall>({{kQuestion, BoxStyle::YesNo, {}},
                                              {"Done.", BoxStyle::OkOnly, {}}}));
        const QStringList copies = QDir(workFolder.path()).entryList(QDir::Files, QDir::Name);
        // On failure, the message lists the names found; every copy must match the sample byte for
        // byte.
        QVERIFY2(copies.size() >= 2, qPrintable(copies.join(QLatin1Char(','))));
        for (const QString &name : copies)
            QCOMPARE(fixtures::readFile(workFolder.filePath(name)), content);
    }
};

QTEST_MAIN(SampleFilesTest)
#include "SampleFilesTest.moc"
