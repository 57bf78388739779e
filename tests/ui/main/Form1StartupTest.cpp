// Form_Load before the first show, in its order; the hand cursor from the
// installation folder; the home-page chance; closing ends the program.
#include "ScriptedSeams.h"
#include "kelvarro_config.h"
#include "ui/main/Form1.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString builtCursor()
{
    return qEnvironmentVariable("KELVARRO_BIN_DIR") + QStringLiteral("/HAND-M.CUR");
}

QIcon redIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    return QIcon(picture);
}

} // namespace

class Form1StartupTest : public QObject {
    Q_OBJECT

private slots:
    void loadRunsItsStepsInOrderBeforeTheWindowShows()
    {
        ScriptedServices seams;
        QTemporaryDir folder;
        QVERIFY(QFile::copy(builtCursor(), folder.filePath(QStringLiteral("HAND-M.CUR"))));
        seams.installationFolder = folder.path();

        QStringList journal;
        Form1 *form = nullptr;
        auto state = [&] {
            return QStringLiteral("visible=%1 cursor=%2 title=%3 icon=%4")
                .arg(form->isVisible())
                .arg(form->MouseIcon().has_value())
                .arg(form->windowTitle())
                .arg(!form->windowIcon().isNull() &&
                     form->windowIcon().pixmap(32).toImage().pixelColor(5, 5) == Qt::red);
        };
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QPoint centred((screen->geometry().width() - 536) / 2,
                             (screen->geometry().height() - 192) / 2);
        StartupSteps steps;
        steps.applySkin = [&](QWidget &skinned) {
            QCOMPARE(&skinned, form);
            journal << QStringLiteral("skin: centred=%1 ").arg(skinned.pos() == centred) + state();
        };
        seams.clock.onTimeOfDay = [&] { journal << QStringLiteral("home page: ") + state(); };
        steps.splashShow = [&] { journal << QStringLiteral("splash: ") + state(); };
        steps.applicationIcon = redIcon();

        Form1 window(seams.services(), steps);
        form = &window;
        QVERIFY(journal.isEmpty()); // nothing runs at construction
        window.show();
        journal << QStringLiteral("shown: ") + state();

        QCOMPARE(journal, QStringList({
                              "skin: centred=1 visible=0 cursor=0 title=Form1 icon=0",
                              "home page: visible=0 cursor=1 title=Form1 icon=0",
                              "splash: visible=0 cursor=1 title=Form1 icon=0",
                              "shown: visible=1 cursor=1 title=Kelvarro icon=1",
                          }));
        QCOMPARE(window.pos(), centred);
        QCOMPARE(seams.random.drawCount, 1);
    }

    void loadRunsOnlyOnce()
    {
        ScriptedServices seams;
        int skins = 0;
        StartupSteps steps;
        steps.applySkin = [&](QWidget &) { ++skins; };
        Form1 form(seams.services(), steps);
        form.show();
        form.hide();
        form.show();
        QCOMPARE(skins, 1);
        QCOMPARE(seams.random.drawCount, 1);
    }

    void emptyStepsAreSkipped()
    {
        ScriptedServices seams;
        Form1 form(seams.services());
        form.show();
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), QStringLiteral("Kelvarro"));
    }

    void handCursorKeepsTheFilesHotSpot()
    {
        ScriptedServices seams;
        seams.installationFolder = QFileInfo(builtCursor()).absolutePath();
        QFile file(builtCursor());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QPoint hotSpot(quint8(bytes[10]) | quint8(bytes[11]) << 8,
                             quint8(bytes[12]) | quint8(bytes[13]) << 8);

        Form1 form(seams.services());
        form.show();
        QVERIFY(form.MouseIcon().has_value());
        QCOMPARE(form.MouseIcon()->hotSpot(), hotSpot);
        QCOMPARE(form.MouseIcon()->pixmap().size(), QSize(32, 32));
        // Start-up installs the picture; only hovering a button shows it.
        QCOMPARE(form.MousePointer(), Form1::DefaultPointer);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    void withoutCursorFileNoCustomCursor()
    {
        ScriptedServices seams;
        QTemporaryDir emptyFolder;
        seams.installationFolder = emptyFolder.path();
        Form1 form(seams.services());
        form.show();
        QVERIFY(!form.MouseIcon().has_value());
        form.setMousePointer(Form1::CustomPointer);
        QCOMPARE(form.cursor().shape(), Qt::PointingHandCursor);
    }

    void unreadableCursorFileCostsOnlyTheCursor()
    {
        ScriptedServices seams;
        QTemporaryDir folder;
        QFile bad(folder.filePath(QStringLiteral("HAND-M.CUR")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("this is no cursor, only text pretending to be one");
        bad.close();
        seams.installationFolder = folder.path();

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^kelvarro: ignoring the hand "
                                                               "cursor .*HAND-M\\.CUR - ")));
        Form1 form(seams.services());
        form.show();
        QVERIFY(form.isVisible());
        QVERIFY(!form.MouseIcon().has_value());
        QCOMPARE(form.windowTitle(), QStringLiteral("Kelvarro"));
    }

    void homePageOpensOnlyForSeven_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<bool>("opens");
        QTest::newRow("n = 7, lowest draw") << 0.06 << true;
        QTest::newRow("n = 7, highest draw") << 0.0699999 << true;
        QTest::newRow("n = 8") << 0.07 << false;
        QTest::newRow("n = 6") << 0.0599999 << false;
        QTest::newRow("n = 1") << 0.0 << false;
    }
    void homePageOpensOnlyForSeven()
    {
        QFETCH(double, draw);
        QFETCH(bool, opens);
        ScriptedServices seams;
        seams.random.draws = {draw};
        Form1 form(seams.services());
        form.show();
        QCOMPARE(seams.random.seeds, QList<double>({seams.clock.seconds}));
        QCOMPARE(seams.random.drawCount, 1);
        QCOMPARE(seams.shell.addresses,
                 opens ? QStringList({QStringLiteral(KELVARRO_HOME_PAGE)}) : QStringList());
    }

    void homePageThatCannotOpenIsIgnored()
    {
        ScriptedServices seams;
        seams.random.draws = {0.065};
        seams.shell.succeeds = false;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^kelvarro: could not open the home page ")));
        Form1 form(seams.services());
        form.show();
        QVERIFY(form.isVisible());
        QCOMPARE(seams.shell.addresses.size(), 1);
        QVERIFY(seams.boxes.calls.isEmpty());
    }

    void closingEndsTheProgram()
    {
        ScriptedServices seams;
        Form1 form(seams.services());
        QSignalSpy unloaded(&form, &Form1::unloaded);
        form.show();
        QVERIFY(form.close());
        QCOMPARE(unloaded.size(), 1);
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(Form1StartupTest)
#include "Form1StartupTest.moc"
