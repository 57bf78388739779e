/*
 * Checks the real settings store and the splash's ShowAgain choice across simulated starts. One
 * QtSettingsStore serves every test, so values stay stored between starts as they would between
 * processes. start() gives a fixture's services the real store in place of the fake one, schedules
 * a visibility probe and checkbox clicks on the scripted clock, then lets SplashShow run the wait
 * that fires them. stored() reads the value back with "absent" as the default.
 */
#include "IsolatedSettingsMain.h"
#include "SplashFixture.h"
#include "ui/shell/QtSettingsStore.h"
#include "ui/splash/Splash.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSettings>

// The real settings store, in a scratch home, and the "Hide this at next
// startup" choice through it from one start to the next.
class SplashSettingsRoundTripTest : public QObject {
    Q_OBJECT

    QtSettingsStore m_store;

    // The "absent" default tells a missing value apart from a stored empty string.
    QString stored(const QString &app = QStringLiteral("Quintrel"))
    {
        return m_store.GetSetting(app, QStringLiteral("Kelvarro"), QStringLiteral("ShowAgain"),
                                  QStringLiteral("absent"));
    }
    // One start, as a new process makes it: a new splash, clicked `clicks` times.
    bool start(SplashFixture &f, int clicks)
    {
        Services services = f.services();
        // The splash then reads and writes the same store that the next start() will see.
        services.settings = &m_store;
        f.clock.restart();
        Splash splash(services);
        bool shown = false;
        // Runs only if the splash reads the clock at all; with a hidden choice it never does, so
        // shown stays false.
        f.clock.at(0, [&] { shown = splash.isVisible(); });
        for (int i = 0; i < clicks; ++i) {
            // Clicks land at 1000, 2000, … ms, for example 1000 and 2000 for two clicks, all
            // before a 4-second showing ends; x = 8 is on the box itself.
            f.clock.at(1000 + 1000 * i, [&splash] {
                auto *check = splash.findChild<QCheckBox *>(QStringLiteral("Check1"));
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
            });
        }
        splash.SplashShow();
        return shown;
    }

private slots:
    // Empty, comma-separated and non-ASCII text must come back unchanged and not be split or
    // altered.
    void valuesRoundTripAsTextAndReachTheDiskAtOnce_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("0") << "0";
        QTest::newRow("1") << "1";
        QTest::newRow("empty") << "";
        QTest::newRow("looks like a list") << "1, 2";
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße ✓");
    }
    void valuesRoundTripAsTextAndReachTheDiskAtOnce()
    {
        QFETCH(QString, value);
        // Another application name finds nothing, so the store does not invent values.
        QCOMPARE(stored(QStringLiteral("Nobody")), QStringLiteral("absent"));
        m_store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                            QStringLiteral("ShowAgain"), value);
        QCOMPARE(stored(), value);
        // In the scratch home, and on disk without waiting for anything.
        const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"))
                                 .fileName();
        // Both conditions together show that the scratch home is in use and the user's real
        // settings are untouched.
        QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()) && file.startsWith(QDir::homePath()),
                 qPrintable(file));
        QFile conf(file);
        // The key is already in the file right after SaveSetting, with no sync or store
        // destruction in between.
        QVERIFY(conf.open(QIODevice::ReadOnly) && conf.readAll().contains("ShowAgain="));
    }

    void unwritableStoreSaysSoOnce()
    {
        // A file where the application's folder should be blocks every write.
        const QString config = QFileInfo(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                                   QStringLiteral("Quintrel"), QStringLiteral("K"))
                                             .fileName())
                                   .absolutePath();
        // config is the folder for "Quintrel", so config/../Locked is a plain file taking the
        // place of the "Locked" application's folder.
        QVERIFY(QDir().mkpath(config) &&
                QFile(config + QStringLiteral("/../Locked")).open(QIODevice::WriteOnly));
        // The save must log this warning naming the blocked path; QTest fails the test if it never
        // appears.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^kelvarro: cannot store the setting ShowAgain in .*/Locked/")));
        m_store.SaveSetting(QStringLiteral("Locked"), QStringLiteral("Kelvarro"),
                            QStringLiteral("ShowAgain"), QStringLiteral("1"));
    }

    void tickingKeepsTheNextStartsFreeOfTheSplash()
    {
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(100, 80), Qt::blue));
        // Clears earlier tests' values so the first start finds nothing stored.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quintrel"),
                  QStringLiteral("Kelvarro"))
            .clear();
        // One click at 1000 ms ticks the box, storing "1".
        QVERIFY(start(f, 1));  // nothing stored yet: shown, and ticked
        // "1" is read before anything is shown, so the probe never runs.
        QVERIFY(!start(f, 0)); // from then on, none
        QVERIFY(!start(f, 0));
        // Written directly, as another program would.
        m_store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                            QStringLiteral("ShowAgain"), QStringLiteral("0")); // from outside
        // Two clicks store "1" then "0", and the last write wins.
        QVERIFY(start(f, 2)); // ticked and unticked: still "0"
        QCOMPARE(stored(), QStringLiteral("0"));
        QVERIFY(start(f, 0));
    }
};

KELVARRO_ISOLATED_SETTINGS_TEST_MAIN(SplashSettingsRoundTripTest)
#include "SplashSettingsRoundTripTest.moc"
