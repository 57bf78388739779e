// The splash window: its design, its showing and its wait, and the stored
// "Hide this at next startup" choice, through the real settings store.
#include "ui/splash/Splash.h"
#include "support/FileFixtures.h"
#include "support/ScriptedServices.h"
#include "ui/splash/SplashLine.h"
#include "ui/splash/WaitSeconds.h"
#include "ui/system/QtSettingsStore.h"
#include "ui/system/SystemClock.h"

#include <QtTest>
#include <QtWidgets>
#include <algorithm>
#include <ctime>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The real settings store, in the scratch home main() makes, counting writes.
struct CountingStore : QtSettingsStore {
    int writes = 0;
    void SaveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override
    {
        ++writes;
        QtSettingsStore::SaveSetting(app, section, key, value);
    }
};

// An installation folder in a scratch place, with files in "Splash" as a
// test needs them, and the seams the splash reaches through.
struct SplashFixture {
    QTemporaryDir install;
    CountingStore settings;
    ScriptedServices clock;
    bool developmentRun = false;

    QString path(const QString &name) const
    {
        QDir(install.path()).mkpath(u"Splash"_s);
        return install.filePath(u"Splash/"_s + name);
    }
    bool writePicture(const QString &name, QSize size, const QColor &colour) const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(path(name), "PNG");
    }
    Services services()
    {
        return {.clock = &clock,
                .settings = &settings,
                .installationFolder = install.path(),
                .developmentRun = developmentRun,
                .stopRequested = {}};
    }
};

// The lines, each as "name X1 X2 Y1 Y2".
QStringList lineEnds(const Splash &splash)
{
    QStringList all;
    for (const QObject *line : splash.findChildren<SplashLine *>()) {
        QStringList ends{line->objectName()};
        for (const char *end : {"X1", "X2", "Y1", "Y2"})
            ends << QString::number(line->property(end).toFloat());
        all << ends.join(' ');
    }
    return all;
}

} // namespace

class SplashTest : public QObject {
    Q_OBJECT

    static QCheckBox *check1(const Splash &s) { return s.findChild<QCheckBox *>(u"Check1"_s); }
    static QLabel *image1(const Splash &s) { return s.findChild<QLabel *>(u"Image1"_s); }
    static void click(const Splash &s)
    {
        QTest::mouseClick(check1(s), Qt::LeftButton, {}, QPoint(8, check1(s)->height() / 2));
    }
    static QString stored(const QString &app = u"Quintrel"_s)
    {
        return QtSettingsStore().GetSetting(app, u"Kelvarro"_s, u"ShowAgain"_s, u"absent"_s);
    }
    static void store(const QString &app, const QString &value)
    {
        QtSettingsStore().SaveSetting(app, u"Kelvarro"_s, u"ShowAgain"_s, value);
    }

private slots:
    // Nothing stored; any warning of ours that a test does not expect is a failure.
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Quintrel"_s, u"Kelvarro"_s)
            .clear();
        QTest::failOnWarning(QRegularExpression(u"^kelvarro: "_s));
    }

    void standsAsDesignedBeforeItShows()
    {
        SplashFixture f;
        Splash splash(f.services());
        QCOMPARE(splash.objectName(), u"Splash"_s);
        QCOMPARE(splash.windowTitle(), u"Form2"_s);
        QCOMPARE(splash.windowFlags() & (Qt::SplashScreen | Qt::FramelessWindowHint),
                 Qt::SplashScreen | Qt::FramelessWindowHint); // no border, no taskbar button
        QVERIFY(!splash.testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(splash.size(), QSize(304, 202));
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::white));

        QCheckBox *check = check1(splash);
        QVERIFY(check);
        QCOMPARE(check->text(), u"Hide this at next startup"_s);
        QCOMPARE(check->geometry(), QRect(8, 80, 281, 25));
        QVERIFY(!check->isChecked());
        QCOMPARE(check->font().family(), u"Arial"_s);
        QCOMPARE(check->font().pointSizeF(), 9.0);
        QCOMPARE(check->font().weight(), QFont::Bold);
        QCOMPARE(check->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::ButtonText));
        // A screen reader speaks the box's caption and its state.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(check);
        QVERIFY(spoken);
        QCOMPARE(spoken->role(), QAccessible::CheckBox);
        QCOMPARE(spoken->text(QAccessible::Name), u"Hide this at next startup"_s);
        QVERIFY(spoken->state().checkable && !spoken->state().checked);
        QVERIFY(image1(splash));
        QCOMPARE(image1(splash)->geometry(), QRect(8, 16, 81, 57));
        QVERIFY(image1(splash)->pixmap().isNull() && !image1(splash)->hasScaledContents());
        QCOMPARE(lineEnds(splash),
                 (QStringList{"Line1 240 3480 1800 1800", "Line2 240 3480 2040 2040",
                              "Line3 240 3480 2280 2280", "Line4 240 3480 2520 2520"}));
        for (QWidget *w : splash.findChildren<QWidget *>()) // only the box takes the focus
            QCOMPARE(w->focusPolicy() != Qt::NoFocus, w == check);
    }

    // A click anywhere on Check1 ticks or unticks it and stores its state,
    // not only one on its box or caption, which end at about x = 160.
    void clickAnywhereOnTheCheckBoxTogglesIt()
    {
        SplashFixture f;
        Splash splash(f.services());
        QCheckBox *check = check1(splash);
        for (const int x : {8, 200, 250, 280}) {
            const bool before = check->isChecked();
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(x, check->height() / 2));
            QVERIFY2(check->isChecked() != before, qPrintable(QString::number(x)));
            QCOMPARE(stored(), before ? u"0"_s : u"1"_s);
        }
    }

    // A picture W x P pixels gives a window W x (P + 20) pixels, that is
    // W x (P + 300) twips, centred once shown (negative if larger than the
    // screen); Check1 at P - 95 twips, whose nearest pixel is P - 6; Line3 at
    // W - 10 twips and Line4 at P + 290 twips. It shows for 4 seconds (a
    // development run: 0.4) on the monotonic clock alone, handling events
    // meanwhile, then hides; each click on the box is stored at once.
    void showsFittedToThePictureForItsTime_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("developmentRun");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("lastReading");
        QTest::addColumn<QStringList>("clicks"); // the value stored right after each click
        const auto row = [](const char *row, QSize picture, bool developmentRun, int step,
                            int lastReading, const QStringList &clicks = {}) {
            QTest::newRow(row) << picture << developmentRun << step << lastReading << clicks;
        };
        row("landscape, 4 seconds", {300, 200}, false, 500, 4000);
        row("one pixel, development run", {1, 1}, true, 50, 400);
        row("taller than wide, clock jumps past the end", {120, 400}, false, 1500, 4500);
        row("larger than the screen", {1000, 700}, true, 100, 400);
        row("ticked", {64, 48}, false, 500, 4000, {"1"});
        row("ticked and unticked", {300, 200}, false, 500, 4000, {"1", "0"});
        row("ticked, unticked, ticked", {64, 48}, false, 500, 4000, {"1", "0", "1"});
    }
    void showsFittedToThePictureForItsTime()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, developmentRun);
        QFETCH(int, step);
        QFETCH(int, lastReading);
        QFETCH(QStringList, clicks);
        const int w = picture.width(), p = picture.height();
        SplashFixture f;
        f.developmentRun = developmentRun;
        f.clock.step = step;
        // The picture is the first ordinary file in name order, whatever its
        // name; hidden files and folders do not count.
        QVERIFY(f.writePicture(u"A"_s, picture, Qt::red) &&
                f.writePicture(u"b.png"_s, QSize(30, 30), Qt::blue) &&
                f.writePicture(u"C.bmp"_s, QSize(30, 30), Qt::green) &&
                f.writePicture(u".0.png"_s, QSize(50, 50), Qt::black) &&
                QDir().mkpath(f.path(u"0 folder"_s)));
        Splash splash(f.services());
        QPoint shownAt(-9999, -9999);
        bool visibleNearTheEnd = false;
        f.clock.actions.emplace(0, [&] { shownAt = splash.isVisible() ? splash.pos() : shownAt; });
        f.clock.actions.emplace(lastReading - step,
                                [&] { visibleNearTheEnd = splash.isVisible(); });
        QStringList storedAfterEachClick;
        for (int i = 0; i < clicks.size(); ++i) {
            f.clock.actions.emplace(1000 * (i + 1), [&] {
                click(splash);
                storedAfterEachClick << stored();
            });
        }
        splash.SplashShow();

        QCOMPARE(splash.windowTitle(), u"Kelvarro"_s);
        QCOMPARE(splash.size(), QSize(w, p + 20));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(shownAt, QPoint(qRound((screen.width() - w) / 2.0),
                                 qRound((screen.height() - p - 20) / 2.0)));
        QCOMPARE(image1(splash)->geometry(), QRect(0, 0, w, p + 20));
        QCOMPARE(image1(splash)->pixmap().size(), picture);
        QCOMPARE(image1(splash)->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(check1(splash)->geometry(), QRect(8, p - 6, 281, 25));
        // The far end reaches past every edge, also of a picture over 10000 twips.
        const int far = std::max({10000, w * 15, p * 15 + 300});
        QCOMPARE(lineEnds(splash),
                 (QStringList{u"Line1 0 0 0 %1"_s.arg(far), u"Line2 0 %1 0 0"_s.arg(far),
                              u"Line3 %1 %1 0 %2"_s.arg(w * 15 - 10).arg(far),
                              u"Line4 0 %2 %1 %1"_s.arg(p * 15 + 290).arg(far)}));
        QVERIFY(visibleNearTheEnd);
        QVERIFY(splash.isHidden()); // hidden, not destroyed: the picture is still there
        QCOMPARE(f.clock.now - step, lastReading); // the reading that ended the wait was the last
        QCOMPARE(f.clock.timeOfDayReads, 0);
        QCOMPARE(storedAfterEachClick, clicks);
        QCOMPARE(f.settings.writes, clicks.size());
    }

    void linesFrameThePictureUnderTheBox()
    {
        SplashFixture f;
        const QColor picture(0xC0, 0x20, 0x20);
        QVERIFY(f.writePicture(u"picture.png"_s, QSize(300, 200), picture));
        Splash splash(f.services());
        splash.SplashShow();
        const QImage shot = splash.grab().toImage();
        QCOMPARE(shot.size(), QSize(300, 220));
        const QColor line = splash.palette().color(QPalette::WindowText);
        for (int x = 0; x < 300; ++x)
            QVERIFY(shot.pixelColor(x, 0) == line && shot.pixelColor(x, 219) == line);
        for (int y = 0; y < 220; ++y)
            QVERIFY(shot.pixelColor(0, y) == line && shot.pixelColor(299, y) == line);
        QCOMPARE(shot.pixelColor(295, 199), picture);           // beside the box
        QCOMPARE(shot.pixelColor(5, 210), QColor(Qt::white));   // the band below the picture
        QCOMPARE(shot.pixelColor(280, 197), QColor(Qt::white)); // the box covers the picture
    }

    // Shown, after a wait, only when the stored text reads as the number 0
    // (text that is no number counts as 0, with one warning line) and the
    // first ordinary file in "Splash" is a picture (otherwise one warning
    // line, and no other file is tried). "1" is decided before the folder is
    // looked at. The stored value is never rewritten.
    void showsOnlyAReadablePictureWhenWanted_data()
    {
        QTest::addColumn<QString>("value");    // stored; null: absent
        QTest::addColumn<QString>("entry");    // in "Splash"; a trailing '/' makes a folder
        QTest::addColumn<QByteArray>("bytes"); // "a.png" holds these, "b.png" is a picture
        QTest::addColumn<bool>("shows");
        QTest::addColumn<QString>("warning"); // the one warning line; empty: none
        const auto choice = [](const char *row, const QString &value, bool shows,
                               const QString &shown = {}) { // shown: as the warning shows it
            const QString warning = "kelvarro: the stored ShowAgain value \"" + shown +
                                    "\" is not a number; taken as 0";
            QTest::newRow(row) << value << "splash.png" << QByteArray() << shows
                               << (shown.isNull()
                                       ? QString()
                                       : '^' + QRegularExpression::escape(warning) + '$');
        };
        choice("absent", QString(), true);
        choice("0", "0", true);
        choice("1", "1", false);
        choice("0 with spaces", " 0 ", true);
        choice("-0.0", "-0.0", true);
        choice("2", "2", false);
        choice("0.5", "0.5", false);
        choice("1e0", "1e0", false);
        choice("word", "yes", true, "yes");
        choice("empty", "", true, "");
        choice("number and text", "1abc", true, "1abc");
        choice("not a number", "nan", true, "nan");
        choice("comma decimal", "0,5", true, "0,5");
        choice("long, over two lines", "a\nb" + QString(50, QLatin1Char('x')), true,
               "a?b" + QString(37, QLatin1Char('x')) + "...");
        const QString unreadable = QStringLiteral(
            "^kelvarro: no splash: .*/Splash/a\\.png is not a readable picture \\(.+\\)$");
        const auto folder = [&](const char *row, const char *entry, const QByteArray &bytes = {},
                                bool warns = false, const QString &value = {}) {
            QTest::newRow(row) << value << entry << bytes << false
                               << (warns ? unreadable : QString());
        };
        folder("no Splash folder", "");
        folder("empty Splash folder", "./");
        folder("only a hidden file", ".hidden.png");
        folder("only a subfolder", "pictures/");
        folder("1 stored, broken picture", "a.png", "no picture", false, "1");
        folder("a text file first", "a.png", "Hello, this is no picture.\n", true);
        folder("an empty file first", "a.png", "", true);
        folder("a cut-off PNG first", "a.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
               true);
    }
    void showsOnlyAReadablePictureWhenWanted()
    {
        QFETCH(QString, value);
        QFETCH(QString, entry);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shows);
        QFETCH(QString, warning);
        SplashFixture f;
        if (!value.isNull())
            store(u"Quintrel"_s, value);
        QCOMPARE(stored(), value.isNull() ? u"absent"_s : value); // as the splash will read it
        if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(f.path(entry)));
        else if (entry == QLatin1String("a.png"))
            QVERIFY(fixtures::writeFile(f.path(entry), bytes) &&
                    f.writePicture(u"b.png"_s, QSize(30, 30), Qt::blue));
        else if (!entry.isEmpty())
            QVERIFY(f.writePicture(entry, QSize(40, 30), Qt::blue));
        Splash splash(f.services());
        bool visible = false;
        f.clock.actions.emplace(0, [&] { visible = splash.isVisible(); });
        if (!warning.isEmpty()) { // also when the picture library has a complaint of its own
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
            QTest::failOnWarning(QRegularExpression(u"."_s));
        }
        splash.SplashShow();
        QCOMPARE(visible, shows);
        QCOMPARE(f.clock.reads > 0, shows); // no splash: no wait either
        QCOMPARE(image1(splash)->pixmap().isNull(), !shows);
        QCOMPARE(f.settings.writes, 0);
        if (!shows && warning.isEmpty())
            QCOMPARE(splash.windowTitle(), u"Form2"_s); // nothing was prepared
    }

    // The wait sleeps between events: it must not keep a processor busy.
    void waitSleepsRatherThanSpins()
    {
        const auto busy = [] { return qint64(std::clock()) * 1000 / CLOCKS_PER_SEC; };
        SystemClock clock;
        const qint64 busyBefore = busy();
        QElapsedTimer wall;
        wall.start();
        WaitSeconds(clock, 0.5);
        const qint64 took = wall.elapsed(), spent = busy() - busyBefore;
        QVERIFY(took >= 500);
        QVERIFY2(spent < 150, qPrintable(u"%1 ms busy in %2 ms"_s.arg(spent).arg(took)));
    }

    // The real store keeps text as it was given, and writes it to disk at
    // once, in the scratch home; a store it cannot write says so, once.
    void realStoreWritesTextAtOnceOrSaysWhyNot()
    {
        const QString file =
            QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Quintrel"_s, u"Kelvarro"_s)
                .fileName();
        QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()) && file.startsWith(QDir::homePath()),
                 qPrintable(file));
        QCOMPARE(stored(u"Nobody"_s), u"absent"_s);
        for (const QString value : {"0", "1", "", "1, 2", "Grüße ✓"}) {
            QVERIFY(QFile::remove(file) || !QFile::exists(file));
            store(u"Quintrel"_s, value);
            QCOMPARE(stored(), value);
            QVERIFY(fixtures::readFile(file).contains("ShowAgain="));
        }
        // A file where the application's folder should be blocks every write.
        const QString config = QFileInfo(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                                   u"Quintrel"_s, u"K"_s)
                                             .fileName())
                                   .absolutePath();
        QVERIFY(QDir().mkpath(config) &&
                QFile(config + u"/../Locked"_s).open(QIODevice::WriteOnly));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^kelvarro: cannot store the setting ShowAgain in .*/Locked/")));
        store(u"Locked"_s, u"1"_s);
    }
};

// The user's home and configuration folders go to a scratch folder before
// anything reads them (QSettings keeps the first location it finds), so a
// test never touches the real user's settings.
int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        qFatal("no scratch folder for the settings");
    qputenv("HOME", QFile::encodeName(scratch.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(u"config"_s)));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    SplashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SplashTest.moc"
