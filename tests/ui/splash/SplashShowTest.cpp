/*
 * Tests Splash::SplashShow against SplashFixture's fake services: a scripted clock that runs
 * actions at chosen readings while the splash waits, and a recording settings store whose writes
 * and values are inspected afterwards. Each test writes files into the fixture's "Splash" folder,
 * builds a Splash, schedules probes or clicks, calls SplashShow, then checks visibility, clock
 * reads, stored values and the window. Covers the showing time, storing clicks, parsing the stored
 * choice, warning text, picture choice and unreadable pictures. init turns any unexpected
 * "kelvarro: " warning into a failure.
 */
#include "SplashFixture.h"
#include "ui/splash/Splash.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {

// Records the clock's reading when the watched window hides.
struct HideWatch : QObject {
    // hiddenAt stays -1 if the window never hides.
    HideWatch(QWidget &w, ScriptedClock &clock) : clock(clock) { w.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            hiddenAt = clock.now();
        // Returning false lets the Hide event still reach the splash.
        return false;
    }
    ScriptedClock &clock;
    qint64 hiddenAt = -1;
};

void click(Splash &splash)
{
    auto *check = splash.findChild<QCheckBox *>(QStringLiteral("Check1"));
    // x = 8 hits the box itself; the vertical middle keeps the click inside the widget.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
}

bool hasPicture(const Splash &splash)
{
    // A null pixmap means no picture was loaded into Image1.
    return !splash.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull();
}

} // namespace

class SplashShowTest : public QObject {
    Q_OBJECT

private slots:
    // Any warning of ours that a test does not expect is a failure.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("^kelvarro: "))); }

    void showsForItsTimeThenHides_data()
    {
        QTest::addColumn<bool>("developmentRun");
        QTest::addColumn<qint64>("duration");
        QTest::newRow("built program: 4 seconds") << false << qint64(4000);
        QTest::newRow("development run: 0.4 seconds") << true << qint64(400);
    }
    void showsForItsTimeThenHides()
    {
        QFETCH(bool, developmentRun);
        QFETCH(qint64, duration);
        SplashFixture f;
        f.developmentRun = developmentRun;
        // Eight readings span the showing, for example 500 ms each over 4000, or 50 each over 400.
        f.clock.setStep(duration / 8);
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(64, 48), Qt::blue));
        Splash splash(f.services());
        HideWatch watch(splash, f.clock);
        bool visibleNearTheEnd = false;
        // The reading before the end, 3500 or 350 ms, where the splash must still be up.
        f.clock.at(duration - duration / 8, [&] { visibleNearTheEnd = splash.isVisible(); });
        splash.SplashShow();
        QVERIFY(visibleNearTheEnd);
        QVERIFY(splash.isHidden() && hasPicture(splash));  // hidden, not destroyed
        // For 4000 ms with step 500, hiddenAt must be 4500: the reading at exactly 4000 ended the
        // wait.
        QCOMPARE(watch.hiddenAt - duration / 8, duration); // the last reading ended the wait
        // Showing alone stores nothing.
        QVERIFY(f.settings.writes.isEmpty());
    }

    void storesEveryClickAtOnce_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("ticked") << QStringList{"1"};
        QTest::newRow("ticked and unticked") << QStringList{"1", "0"};
        QTest::newRow("ticked, unticked, ticked") << QStringList{"1", "0", "1"};
    }
    void storesEveryClickAtOnce()
    {
        QFETCH(QStringList, stored);
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(300, 200), Qt::blue));
        Splash splash(f.services());
        QStringList storedAfterEachClick;
        for (int i = 0; i < stored.size(); ++i) {
            // Clicks at 1000, 2000 and 3000 ms all fall inside the 4-second showing; the fake
            // store's value is read right after each one.
            f.clock.at(1000 * (i + 1), [&] {
                click(splash);
                storedAfterEachClick << f.settings.values.value("Quintrel/Kelvarro/ShowAgain");
            });
        }
        splash.SplashShow();
        QCOMPARE(storedAfterEachClick, stored);
        // Exactly one write per click, and none when the splash hides.
        QCOMPARE(f.settings.writes.size(), stored.size());
    }

    // Shown only when the stored text reads as the number 0; text that is no
    // number counts as 0, with one warning line.
    void storedChoiceDecides_data()
    {
        QTest::addColumn<QString>("stored"); // null: absent
        QTest::addColumn<bool>("shows");
        QTest::addColumn<bool>("warns");
        QTest::newRow("absent") << QString() << true << false;
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("1") << "1" << false << false;
        // Surrounding spaces are accepted, and "-0.0" equals 0; "0.5" and "1e0" are nonzero and
        // hide the splash.
        QTest::newRow("0 with spaces") << " 0 " << true << false;
        QTest::newRow("-0.0") << "-0.0" << true << false;
        QTest::newRow("2") << "2" << false << false;
        QTest::newRow("0.5") << "0.5" << false << false;
        QTest::newRow("1e0") << "1e0" << false << false;
        QTest::newRow("word") << "yes" << true << true;
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("number and text") << "1abc" << true << true;
        QTest::newRow("not a number") << "nan" << true << true;
        // A comma is not taken as a decimal point, so "0,5" is no number.
        QTest::newRow("comma decimal") << "0,5" << true << true;
    }
    void storedChoiceDecides()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shows);
        QFETCH(bool, warns);
        SplashFixture f;
        if (!stored.isNull())
            f.storeShowAgain(stored);
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(40, 30), Qt::blue));
        Splash splash(f.services());
        bool visible = false;
        f.clock.at(0, [&] { visible = splash.isVisible(); });
        // The expected line is ignored once; a second copy would still hit init's failOnWarning.
        if (warns)
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable(QStringLiteral("kelvarro: the stored ShowAgain value \"%1\" is "
                                          "not a number; taken as 0")
                               .arg(stored)));
        splash.SplashShow();
        QCOMPARE(visible, shows);
        // The wait reads the clock, so no reads means no showing at all.
        QCOMPARE(f.clock.reads() > 0, shows); // no splash: no wait either
        QVERIFY(f.settings.writes.isEmpty()); // an odd value is left as it is
    }

    void warningStaysOnOneLine()
    {
        SplashFixture f;
        // Three characters plus 50 x's make 53; the expected line shows the newline as '?' and
        // keeps 40 characters ("a?b" plus 37 x's) before "...".
        f.storeShowAgain(QStringLiteral("a\nb") + QString(50, QLatin1Char('x')));
        Splash splash(f.services());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^kelvarro: the stored ShowAgain value \"a\\?bx{37}"
                                               "\\.\\.\\.\" is not a number; taken as 0$")));
        splash.SplashShow();
    }

    // "1" is decided before the folder is looked at: a broken picture there
    // goes unnoticed (no warning), and nothing is shown or waited for.
    void hiddenChoiceNeverLooksAtThePictures()
    {
        SplashFixture f;
        f.storeShowAgain(QStringLiteral("1"));
        // Reading this file would have produced an unreadable-picture warning, which init's
        // failOnWarning would catch.
        QVERIFY(f.writeBytes(QStringLiteral("broken.png"), "not a picture"));
        Splash splash(f.services());
        splash.SplashShow();
        QCOMPARE(f.clock.reads(), 0);
        QVERIFY(!hasPicture(splash));
        // The title stays as designed, so the window was never prepared.
        QCOMPARE(splash.windowTitle(), QStringLiteral("Form2"));
    }

    void noPictureNoSplash_data()
    {
        QTest::addColumn<QString>("entry"); // in "Splash"; a trailing '/' makes a folder
        QTest::newRow("no Splash folder") << "";
        QTest::newRow("empty Splash folder") << ".";
        QTest::newRow("only a hidden file") << ".hidden.png";
        QTest::newRow("only a subfolder") << "pictures/";
    }
    void noPictureNoSplash()
    {
        QFETCH(QString, entry);
        SplashFixture f;
        // "." makes the Splash folder itself, empty; "" writes nothing at all.
        if (entry == QLatin1String(".") || entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(f.path(entry)));
        else if (!entry.isEmpty())
            QVERIFY(f.writePicture(entry, QSize(10, 10), Qt::blue));
        Splash splash(f.services());
        splash.SplashShow();
        QCOMPARE(f.clock.reads(), 0);
        QCOMPARE(splash.windowTitle(), QStringLiteral("Form2"));
    }

    void firstOrdinaryFileInNameOrderIsThePicture()
    {
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("b.png"), QSize(30, 30), Qt::blue));
        QVERIFY(f.writePicture(QStringLiteral("C.bmp"), QSize(30, 30), Qt::green, "BMP"));
        // "0 folder" and the hidden ".0.png" come first by name but are skipped, leaving "A" ahead
        // of "b.png" and "C.bmp".
        QVERIFY(f.writePicture(QStringLiteral("A"), QSize(40, 20), Qt::red)); // any name will do
        QVERIFY(f.writePicture(QStringLiteral(".0.png"), QSize(50, 50), Qt::black));
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("0 folder"))));
        Splash splash(f.services());
        splash.SplashShow();
        const QImage shown =
            splash.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().toImage();
        // Size and colour identify "A" (40 x 20, red) as the picture shown.
        QCOMPARE(shown.size(), QSize(40, 20));
        QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::red));
    }

    void firstFileNotAPictureGivesNoSplash_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("Hello, this is not a picture.\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("cut-off PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    void firstFileNotAPictureGivesNoSplash()
    {
        QFETCH(QByteArray, bytes);
        SplashFixture f;
        QVERIFY(f.writeBytes(QStringLiteral("a.png"), bytes));
        // Only the first ordinary file is tried, so this valid picture never rescues the splash.
        QVERIFY(f.writePicture(QStringLiteral("b.png"), QSize(30, 30), Qt::blue)); // not used
        Splash splash(f.services());
        // One line, also when the picture library has a complaint of its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^kelvarro: no splash: .*/Splash/a\\.png is not a "
                                               "readable picture \\(.+\\)$")));
        // Any other warning, the picture library's own included, now fails the test; its complaint
        // may only appear inside the parentheses of the one line.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        splash.SplashShow();
        QCOMPARE(f.clock.reads(), 0);
        // The broken picture is neither shown nor kept in Image1.
        QVERIFY(!splash.isVisible() && !hasPicture(splash));
    }
};

QTEST_MAIN(SplashShowTest)
#include "SplashShowTest.moc"
