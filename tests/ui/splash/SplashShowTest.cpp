#include "SplashFixture.h"
#include "ui/splash/Splash.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {

// Records the clock's reading when the watched window hides.
class HideWatch : public QObject {
public:
    HideWatch(QWidget &w, ScriptedClock &clock) : m_clock(clock) { w.installEventFilter(this); }
    qint64 hiddenAt = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            hiddenAt = m_clock.now();
        return false;
    }

private:
    ScriptedClock &m_clock;
};

QRegularExpression kelvarroWarnings()
{
    return QRegularExpression(QStringLiteral("^kelvarro: "));
}

} // namespace

class SplashShowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(kelvarroWarnings()); }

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
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(64, 48), Qt::blue));
        const qint64 step = duration / 8;
        f.clock.setStep(step);
        Splash splash(f.services());
        HideWatch watch(splash, f.clock);
        bool visibleNearTheEnd = false;
        f.clock.at(duration - step, [&] { visibleNearTheEnd = splash.isVisible(); });
        splash.SplashShow();

        QVERIFY(visibleNearTheEnd);
        QVERIFY(splash.isHidden());
        // The last reading of the clock (one step before now) ended the wait.
        QCOMPARE(watch.hiddenAt - step, duration);
        QVERIFY(f.settings.writes.isEmpty());
        // Hidden, not destroyed: it still holds its picture.
        QVERIFY(!splash.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    }

    void storesEveryClickAtOnce_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("ticked") << 1 << QStringList{"1"};
        QTest::newRow("ticked and unticked") << 2 << QStringList{"1", "0"};
        QTest::newRow("ticked, unticked, ticked") << 3 << QStringList{"1", "0", "1"};
    }
    void storesEveryClickAtOnce()
    {
        QFETCH(int, clicks);
        QFETCH(QStringList, stored);
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(300, 200), Qt::blue));
        Splash splash(f.services());
        auto *check = splash.findChild<QCheckBox *>(QStringLiteral("Check1"));
        QStringList storedAfterEachClick;
        for (int i = 0; i < clicks; ++i) {
            f.clock.at(1000 * (i + 1), [&] {
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
                storedAfterEachClick << f.showAgainWrites().value(storedAfterEachClick.size());
            });
        }
        splash.SplashShow();
        QCOMPARE(storedAfterEachClick, stored);
        QStringList writes;
        for (const QString &value : stored)
            writes << QStringLiteral("Quintrel/Kelvarro/ShowAgain=") + value;
        QCOMPARE(f.settings.writes, writes);
    }

    void storedChoiceDecides_data()
    {
        QTest::addColumn<QString>("stored"); // null: absent
        QTest::addColumn<bool>("shows");
        QTest::newRow("absent") << QString() << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("0 with spaces") << " 0 " << true;
        QTest::newRow("0.0") << "0.0" << true;
        QTest::newRow("-0") << "-0" << true;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("0.5") << "0.5" << false;
        QTest::newRow("1e0") << "1e0" << false;
    }
    void storedChoiceDecides()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shows);
        SplashFixture f;
        if (!stored.isNull())
            f.store(stored);
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(40, 30), Qt::blue));
        Splash splash(f.services());
        bool visible = false;
        f.clock.at(0, [&] { visible = splash.isVisible(); });
        splash.SplashShow();
        QCOMPARE(visible, shows);
        QCOMPARE(f.clock.reads() > 0, shows); // no splash: no wait either
        QCOMPARE(splash.windowTitle(),
                 shows ? QStringLiteral("Kelvarro") : QStringLiteral("Form2"));
    }

    // A stored value that is no number counts as 0, with one warning.
    void storedTextThatIsNoNumberShowsTheSplash_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("word") << "yes";
        QTest::newRow("empty") << "";
        QTest::newRow("number and text") << "1abc";
        QTest::newRow("not a number") << "nan";
        QTest::newRow("infinite") << "inf";
        QTest::newRow("comma decimal") << "0,5";
    }
    void storedTextThatIsNoNumberShowsTheSplash()
    {
        QFETCH(QString, stored);
        SplashFixture f;
        f.store(stored);
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(40, 30), Qt::blue));
        Splash splash(f.services());
        bool visible = false;
        f.clock.at(0, [&] { visible = splash.isVisible(); });
        QTest::ignoreMessage(QtWarningMsg,
                             QStringLiteral("kelvarro: the stored ShowAgain value \"%1\" is not "
                                            "a number; taken as 0")
                                 .arg(stored)
                                 .toUtf8()
                                 .constData());
        splash.SplashShow();
        QVERIFY(visible);
        QVERIFY(f.settings.writes.isEmpty()); // the odd value is left as it is
    }

    void warningStaysOnOneLine()
    {
        SplashFixture f;
        f.store(QStringLiteral("a\nb") + QString(50, QLatin1Char('x')));
        Splash splash(f.services());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^kelvarro: the stored ShowAgain value \"a\\?bx{37}"
                                               "\\.\\.\\.\" is not a number; taken as 0$")));
        splash.SplashShow();
    }

    // "1" is decided before the folder is looked at: a broken picture there
    // is never noticed (no warning), and nothing is shown or waited for.
    void hiddenChoiceNeverLooksAtThePictures()
    {
        SplashFixture f;
        f.store(QStringLiteral("1"));
        QVERIFY(f.writeBytes(QStringLiteral("broken.png"), "not a picture"));
        Splash splash(f.services());
        splash.SplashShow();
        QCOMPARE(f.clock.reads(), 0);
        QVERIFY(splash.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
        QCOMPARE(splash.windowTitle(), QStringLiteral("Form2"));
    }

    void noPictureNoSplash_data()
    {
        QTest::addColumn<QStringList>("folderEntries"); // "name" file, "name/" folder
        QTest::newRow("no Splash folder") << QStringList{};
        QTest::newRow("empty Splash folder") << QStringList{"."};
        QTest::newRow("only a hidden file") << QStringList{".hidden.png"};
        QTest::newRow("only a subfolder") << QStringList{"pictures/"};
        QTest::newRow("a subfolder and a hidden file") << QStringList{"a/", ".b.png"};
    }
    void noPictureNoSplash()
    {
        QFETCH(QStringList, folderEntries);
        SplashFixture f;
        for (const QString &entry : folderEntries) {
            if (entry.endsWith(QLatin1Char('/')) || entry == QLatin1String("."))
                QVERIFY(QDir().mkpath(f.path(entry)));
            else
                QVERIFY(f.writePicture(entry, QSize(10, 10), Qt::blue));
        }
        Splash splash(f.services());
        splash.SplashShow();
        QCOMPARE(f.clock.reads(), 0);
        QCOMPARE(splash.windowTitle(), QStringLiteral("Form2"));
    }

    void firstFileInNameOrderIsThePicture()
    {
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("b.png"), QSize(30, 30), Qt::blue));
        QVERIFY(f.writePicture(QStringLiteral("C.bmp"), QSize(30, 30), Qt::green, "BMP"));
        QVERIFY(f.writePicture(QStringLiteral("A.png"), QSize(40, 20), Qt::red));
        QVERIFY(f.writePicture(QStringLiteral(".0.png"), QSize(50, 50), Qt::black));
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("0 folder"))));
        Splash splash(f.services());
        splash.SplashShow();
        const QPixmap shown = splash.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap();
        QCOMPARE(shown.size(), QSize(40, 20));
        QCOMPARE(shown.toImage().pixelColor(5, 5), QColor(Qt::red));
    }

    void anyNameIsAPicture()
    {
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("SPLASH"), QSize(30, 20), Qt::red)); // no dot
        Splash splash(f.services());
        splash.SplashShow();
        QCOMPARE(splash.size(), QSize(30, 40));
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
        QVERIFY(f.writePicture(QStringLiteral("b.png"), QSize(30, 30), Qt::blue)); // not used
        Splash splash(f.services());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^kelvarro: no splash: .*/Splash/a\\.png "
                                               "is not a readable picture \\(.+\\)$")));
        splash.SplashShow();
        QCOMPARE(f.clock.reads(), 0);
        QVERIFY(!splash.isVisible());
        QVERIFY(splash.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    }
};

QTEST_MAIN(SplashShowTest)
#include "SplashShowTest.moc"
