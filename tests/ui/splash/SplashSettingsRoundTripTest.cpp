#include "IsolatedSettingsMain.h"
#include "SplashFixture.h"
#include "ui/shell/QtSettingsStore.h"
#include "ui/splash/Splash.h"

#include <QCheckBox>
#include <QDir>
#include <QSettings>

// The "Hide this at next startup" choice through the real settings store,
// from one start to the next.
class SplashSettingsRoundTripTest : public QObject {
    Q_OBJECT

    // One start: a new splash window, as a new process would make.
    static bool start(SplashFixture &f, QtSettingsStore &store, int clicks)
    {
        Services services = f.services();
        services.settings = &store;
        f.clock.restart();
        Splash splash(services);
        bool shown = false;
        f.clock.at(0, [&] { shown = splash.isVisible(); });
        for (int i = 0; i < clicks; ++i) {
            f.clock.at(1000 + 500 * i, [&splash] {
                auto *check = splash.findChild<QCheckBox *>(QStringLiteral("Check1"));
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
            });
        }
        splash.SplashShow();
        return shown;
    }

private slots:
    void settingsLiveInTheScratchFolder()
    {
        QVERIFY(QDir::homePath().startsWith(QDir::tempPath()));
        QtSettingsStore store;
        store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                          QStringLiteral("ShowAgain"), QStringLiteral("0"));
        const QSettings written(QSettings::NativeFormat, QSettings::UserScope,
                                QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"));
        QVERIFY2(written.fileName().startsWith(QDir::homePath()), qPrintable(written.fileName()));
        QVERIFY(QFile::exists(written.fileName()));
    }

    void tickingHidesTheSplashFromTheNextStartOn()
    {
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(100, 80), Qt::blue));
        QtSettingsStore store;
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quintrel"),
                  QStringLiteral("Kelvarro"))
            .clear();
        QVERIFY(start(f, store, 1));  // first start: nothing stored yet
        QVERIFY(!start(f, store, 0)); // ticked last time
        QVERIFY(!start(f, store, 0)); // and from then on
        QCOMPARE(store.GetSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                                  QStringLiteral("ShowAgain"), QString()),
                 QStringLiteral("1"));
    }

    void tickingAndUntickingKeepsIt()
    {
        SplashFixture f;
        QVERIFY(f.writePicture(QStringLiteral("splash.png"), QSize(100, 80), Qt::blue));
        QtSettingsStore store;
        store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                          QStringLiteral("ShowAgain"), QStringLiteral("0"));
        QVERIFY(start(f, store, 2));
        QVERIFY(start(f, store, 0));
        // Only a change from outside brings a hidden splash back.
        store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                          QStringLiteral("ShowAgain"), QStringLiteral("1"));
        QVERIFY(!start(f, store, 0));
        store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                          QStringLiteral("ShowAgain"), QStringLiteral("0"));
        QVERIFY(start(f, store, 0));
    }
};

KELVARRO_ISOLATED_SETTINGS_TEST_MAIN(SplashSettingsRoundTripTest)
#include "SplashSettingsRoundTripTest.moc"
