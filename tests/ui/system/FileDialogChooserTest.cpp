// What the open-file dialog learns stays in the process: nothing goes to the
// registry, where Qt's dialog keeps it for every Qt program, past uninstall.
#include "ui/system/FileDialogChooser.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <windows.h>

class FileDialogChooserTest : public QObject {
    Q_OBJECT

    static bool qtProjectKeyExists()
    {
        HKEY key = nullptr;
        const bool exists = ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QtProject", 0, KEY_READ,
                                            &key) == ERROR_SUCCESS;
        return exists && ::RegCloseKey(key) == ERROR_SUCCESS;
    }

private slots:
    void aDialogLeavesNoSettingsBehind()
    {
        if (qtProjectKeyExists())
            QSKIP("HKEY_CURRENT_USER\\Software\\QtProject is there already: what a dialog "
                  "would add cannot be told apart");
        QTimer closer; // Qt's dialog, or Windows' own found by its class and title
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
            else if (const HWND dialog = ::FindWindowW(L"#32770", L"Pick"))
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        closer.start(10);
        QCOMPARE(FileDialogChooser().chooseFile("Pick", {"Text files (*.txt)"}), QString());
        QVERIFY2(!qtProjectKeyExists(), "HKEY_CURRENT_USER\\Software\\QtProject was written");
    }
};

QTEST_MAIN(FileDialogChooserTest)
#include "FileDialogChooserTest.moc"
