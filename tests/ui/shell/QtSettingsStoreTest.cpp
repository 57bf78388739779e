/*
 * Checks that QtSettingsStore keeps text values by a first name, a section and a key, with one
 * store reused for every slot. The get helper fixes the first name to Quintrel. The on-disk check
 * shows how names map to files: saving the Kelvarro section under Quintrel lands in
 * Quintrel/Kelvarro.conf below the test config folder. Values must come back exactly as text,
 * reach the disk at once, stay apart by first name and section, and a location that cannot be
 * written must produce a warning instead of a value.
 */
#include "ui/shell/QtSettingsStore.h"
#include "../splash/IsolatedSettingsMain.h"

#include <QDir>
#include <QSettings>

class QtSettingsStoreTest : public QObject {
    Q_OBJECT

    QtSettingsStore m_store;

    // Reads from the Quintrel settings; the fallback is returned when the key is absent and is
    // empty unless given.
    QString get(const QString &section, const QString &key, const QString &fallback = {})
    {
        return m_store.GetSetting(QStringLiteral("Quintrel"), section, key, fallback);
    }

private slots:
    void absentValueGivesTheDefault()
    {
        QCOMPARE(get(QStringLiteral("Nowhere"), QStringLiteral("ShowAgain"), QStringLiteral("0")),
                 QStringLiteral("0"));
    }

    void valuesRoundTripAsText_data()
    {
        QTest::addColumn<QString>("value");
        // Strings that look like numbers, lists, blank text or non-ASCII must all come back as the
        // same string.
        QTest::newRow("0") << "0";
        QTest::newRow("1") << "1";
        QTest::newRow("empty") << "";
        QTest::newRow("spaces and signs") << " -1.5e3 ";
        QTest::newRow("looks like a list") << "1, 2";
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße ✓");
    }
    void valuesRoundTripAsText()
    {
        QFETCH(QString, value);
        m_store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                            QStringLiteral("Value"), value);
        QCOMPARE(get(QStringLiteral("Kelvarro"), QStringLiteral("Value"), QStringLiteral("x")),
                 value);
    }

    // Written at once: another reader (the next start) sees it without
    // this store being destroyed or synchronised.
    void savedValueIsOnDiskAtOnce()
    {
        m_store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Kelvarro"),
                            QStringLiteral("ShowAgain"), QStringLiteral("1"));
        // The file the store writes for Quintrel and Kelvarro, below the home folder's .qttest
        // config.
        const QString file =
            QDir::homePath() + QStringLiteral("/.qttest/config/Quintrel/Kelvarro.conf");
        QFile conf(file);
        QVERIFY2(conf.open(QIODevice::ReadOnly), qPrintable(file));
        QVERIFY(conf.readAll().contains("ShowAgain=1"));
    }

    void sectionsAndApplicationsAreApart()
    {
        // The same key is saved in three places, and each read must return only its own value.
        m_store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("One"),
                            QStringLiteral("Key"), QStringLiteral("a"));
        m_store.SaveSetting(QStringLiteral("Quintrel"), QStringLiteral("Two"),
                            QStringLiteral("Key"), QStringLiteral("b"));
        m_store.SaveSetting(QStringLiteral("Other"), QStringLiteral("One"), QStringLiteral("Key"),
                            QStringLiteral("c"));
        QCOMPARE(get(QStringLiteral("One"), QStringLiteral("Key")), QStringLiteral("a"));
        QCOMPARE(get(QStringLiteral("Two"), QStringLiteral("Key")), QStringLiteral("b"));
        QCOMPARE(m_store.GetSetting(QStringLiteral("Other"), QStringLiteral("One"),
                                    QStringLiteral("Key"), QString()),
                 QStringLiteral("c"));
    }

    void unwritableStoreSaysSoOnce()
    {
        const QString folder = QDir::homePath() + QStringLiteral("/.qttest/config/Locked");
        QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/.qttest/config")));
        // A file where the application's folder should be: nothing can be
        // written below it, whoever runs the test.
        QFile blocker(folder);
        // An empty file named Locked takes the place where the Locked folder would be created.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The warning must name the setting and a path ending in /Locked/.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^kelvarro: cannot store the setting ShowAgain in .*/Locked/")));
        m_store.SaveSetting(QStringLiteral("Locked"), QStringLiteral("Kelvarro"),
                            QStringLiteral("ShowAgain"), QStringLiteral("1"));
    }
};

KELVARRO_ISOLATED_SETTINGS_TEST_MAIN(QtSettingsStoreTest)
#include "QtSettingsStoreTest.moc"
