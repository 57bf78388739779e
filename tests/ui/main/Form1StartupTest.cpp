// Form_Load before the first show, in its order; the hand cursor from the
// installation folder; the home-page chance; closing ends the program.
#include "kelvarro_config.h"
#include "support/FileFixtures.h"
#include "support/ScriptedServices.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

class Form1StartupTest : public QObject {
    Q_OBJECT

private slots:
    void loadRunsInOrderOnceBeforeTheWindowShowsAndCloseEndsIt()
    {
        // KELVARRO_BIN_DIR names the build output. Copying its HAND-M.CUR into a temporary folder
        // that serves as the installation folder puts the cursor where the form looks for it.
        const QString builtCursor = qEnvironmentVariable("KELVARRO_BIN_DIR") + "/HAND-M.CUR";
        ScriptedServices seams;
        QTemporaryDir folder;
        QVERIFY(QFile::copy(builtCursor, folder.filePath(QStringLiteral("HAND-M.CUR"))));
        seams.installationFolder = folder.path();

        QStringList journal;
        Form1 *form = nullptr;
        auto state = [&] {
            // Packs visibility, whether a hand cursor was loaded, the title, and whether the icon
            // is the red test icon into one line. Each journal entry is then a snapshot of the
            // window at that step.
            return QStringLiteral("visible=%1 cursor=%2 title=%3 icon=%4")
                .arg(form->isVisible())
                .arg(form->MouseIcon().has_value())
                .arg(form->windowTitle())
                .arg(!form->windowIcon().isNull() &&
                     form->windowIcon().pixmap(32).toImage().pixelColor(5, 5) == Qt::red);
        };
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // 536 x 192 is the window's client size, and the expected position is half the spare room.
        // On a 1024 x 768 screen that is (244, 288).
        const QPoint centred((screen.width() - 536) / 2, (screen.height() - 192) / 2);
        StartupSteps steps;
        steps.applySkin = [&](QWidget &skinned) {
            QCOMPARE(&skinned, form);
            journal << QStringLiteral("skin: centred=%1 ").arg(skinned.pos() == centred) + state();
        };
        seams.onTimeOfDay = [&] { journal << QStringLiteral("home page: ") + state(); };
        steps.splashShow = [&] {
            journal << QStringLiteral("splash: ") + state();
            // As the window system may place the hidden window while the
            // splash waits: the window shows centred all the same.
            form->move(1, 20);
        };
        QPixmap red(32, 32);
        red.fill(Qt::red);
        // A solid red icon, so state() can tell when the application icon has been applied.
        steps.applicationIcon = QIcon(red);

        Form1 window(seams.services(), steps);
        form = &window;
        QVERIFY(journal.isEmpty()); // nothing runs at construction
        window.show();
        journal << QStringLiteral("shown: ") + state();
        window.hide();
        window.show(); // loads only once
        // The expected order is skin (already centred, no cursor yet), then the home-page time of
        // day (cursor loaded), then the splash; title and icon change only by the time show
        // returns. The second show adds no line.
        QCOMPARE(journal, QStringList({
                              "skin: centred=1 visible=0 cursor=0 title=Form1 icon=0",
                              "home page: visible=0 cursor=1 title=Form1 icon=0",
                              "splash: visible=0 cursor=1 title=Form1 icon=0",
                              "shown: visible=1 cursor=1 title=Kelvarro icon=1",
                          }));
        // The window is back at the centre even though the splash step moved it to (1, 20).
        QCOMPARE(window.pos(), centred);
        // One load makes exactly one draw; the second show draws nothing.
        QCOMPARE(seams.drawCount, 1);

        // The hand keeps the file's hot spot; only hovering a button shows it.
        const QByteArray bytes = fixtures::readFile(builtCursor);
        // In the .cur header the first entry's hot spot sits at byte offsets 10 (x) and 12 (y),
        // little-endian, so the file must be longer than 14 bytes to read them.
        QVERIFY(bytes.size() > 14);
        QCOMPARE(window.MouseIcon()->hotSpot(),
                 QPoint(qFromLittleEndian<quint16>(bytes.constData() + 10),
                        qFromLittleEndian<quint16>(bytes.constData() + 12)));
        QCOMPARE(window.MouseIcon()->pixmap().size(), QSize(32, 32));
        // The pointer stays the default one, so the window itself shows an arrow.
        QCOMPARE(window.MousePointer(), Form1::DefaultPointer);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);

        QSignalSpy unloaded(&window, &Form1::unloaded); // closing ends the program
        // close() returning true means the close was accepted; unloaded must then be emitted once.
        QVERIFY(window.close());
        QCOMPARE(unloaded.size(), 1);
        QVERIFY(!window.isVisible());
    }

    // The optional parts of start-up, the hand and the home page: neither
    // stops the window, with no steps at all, nor brings a message.
    void handAndHomePageAreOptional_data()
    {
        // An empty value means no cursor file is written, so the folder holds none.
        QTest::addColumn<QByteArray>("cursorFile"); // none when empty
        QTest::addColumn<double>("draw");
        QTest::addColumn<bool>("browserWorks");
        QTest::addColumn<bool>("opens");
        const QByteArray none, damaged("this is no cursor, only text pretending to be one");
        // The tags give n, and every row fits n = int(draw × 100) + 1: 0.065 gives 6 + 1 = 7. Only
        // n = 7 opens the home page.
        QTest::newRow("n = 7, lowest draw") << none << 0.06 << true << true;
        QTest::newRow("n = 7, highest draw") << none << 0.0699999 << true << true;
        QTest::newRow("n = 7, no browser") << none << 0.065 << false << true;
        QTest::newRow("n = 8") << none << 0.07 << true << false;
        QTest::newRow("n = 6") << none << 0.0599999 << true << false;
        // A draw of 0 gives n = 1, so this row only tests the damaged cursor.
        QTest::newRow("n = 1, damaged cursor file") << damaged << 0.0 << true << false;
    }
    void handAndHomePageAreOptional()
    {
        QFETCH(QByteArray, cursorFile);
        QFETCH(double, draw);
        QFETCH(bool, browserWorks);
        QFETCH(bool, opens);
        ScriptedServices seams;
        QTemporaryDir folder;
        seams.installationFolder = folder.path();
        seams.draws = {draw};
        seams.succeeds = browserWorks;
        if (!cursorFile.isEmpty()) {
            QVERIFY(fixtures::writeFile(folder.filePath(QStringLiteral("HAND-M.CUR")), cursorFile));
            // The regex requires the path and a non-empty reason. Qt Test fails the row if an
            // ignored message never arrives, so the warning is required.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral(
                                     "^kelvarro: ignoring the hand cursor: .*HAND-M\\.CUR is "
                                     "not a usable cursor: .")));
        }
        if (!browserWorks)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "^kelvarro: could not open the home page ")));
        // No StartupSteps are passed, so the form runs with its default steps.
        Form1 form(seams.services());
        form.show();
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), QStringLiteral("Kelvarro"));
        // Neither a failing browser nor a bad cursor file may show a message box; only the
        // warnings appear.
        QVERIFY(seams.boxes.isEmpty());
        // The generator is seeded exactly once, with the scripted time of day.
        QCOMPARE(seams.seeds, QList<double>({seams.seconds}));
        QCOMPARE(seams.drawCount, 1);
        QCOMPARE(seams.addresses,
                 opens ? QStringList({QStringLiteral(KELVARRO_HOME_PAGE)}) : QStringList());
        // With no usable file there is no hand icon, and choosing the custom pointer falls back to
        // Qt's pointing hand.
        QVERIFY(!form.MouseIcon().has_value()); // the custom pointer falls back to a hand
        form.setMousePointer(Form1::CustomPointer);
        QCOMPARE(form.cursor().shape(), Qt::PointingHandCursor);
    }
};

QTEST_MAIN(Form1StartupTest)
#include "Form1StartupTest.moc"
