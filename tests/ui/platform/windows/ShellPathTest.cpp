// The samples folder as the shell is given it: quoted, ending in a backslash.
#include "ui/platform/windows/ShellPath.h"

#include <QTest>

class ShellPathTest : public QObject {
    Q_OBJECT

private slots:
    void folderIsQuotedAndEndsInABackslash_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("given");
        // A path that already ends in a backslash gets no second one; it is only quoted.
        QTest::newRow("ending in one") << R"(C:\Program Files\Samples\)"
                                       << R"("C:\Program Files\Samples\")";
        // Forward slashes become backslashes, and a trailing backslash is added before quoting.
        QTest::newRow("Qt's, without") << "C:/Kelvarro/Samples"
                                       << R"("C:\Kelvarro\Samples\")";
    }
    void folderIsQuotedAndEndsInABackslash()
    {
        QFETCH(QString, folder);
        QFETCH(QString, given);
        QCOMPARE(ShellFolderPath(folder), given);
    }
};

QTEST_GUILESS_MAIN(ShellPathTest)
#include "ShellPathTest.moc"
