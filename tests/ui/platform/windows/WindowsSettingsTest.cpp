// The settings store on Windows: a string value under the registry key
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<app>\<section>.
#include "ui/system/QtSettingsStore.h"

#include <QRandomGenerator>
#include <QTest>
#include <windows.h>

class WindowsSettingsTest : public QObject {
    Q_OBJECT

    // An application name of the test's own, so no user's setting is touched.
    const QString m_app =
        QStringLiteral("Kelvarro test %1").arg(QRandomGenerator::global()->generate());
    QString parentKey() const
    {
        return QStringLiteral("Software\\VB and VBA Program Settings\\") + m_app;
    }

private slots:
    void showAgainIsAStringInTheUsersKey()
    {
        QtSettingsStore store;
        QCOMPARE(store.GetSetting(m_app, "Kelvarro", "ShowAgain", "absent"), QString("absent"));
        store.SaveSetting(m_app, "Kelvarro", "ShowAgain", "1");

        const std::wstring key = (parentKey() + QStringLiteral("\\Kelvarro")).toStdWString();
        wchar_t value[8] = {};
        DWORD size = sizeof value;
        DWORD type = 0;
        QCOMPARE(::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"ShowAgain", RRF_RT_ANY, &type,
                                value, &size),
                 LONG(ERROR_SUCCESS));
        QCOMPARE(type, DWORD(REG_SZ));
        QCOMPARE(QString::fromWCharArray(value), QString("1"));
        QCOMPARE(store.GetSetting(m_app, "Kelvarro", "ShowAgain", "absent"), QString("1"));
    }

    void cleanupTestCase()
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, parentKey().toStdWString().c_str());
    }
};

QTEST_GUILESS_MAIN(WindowsSettingsTest)
#include "WindowsSettingsTest.moc"
