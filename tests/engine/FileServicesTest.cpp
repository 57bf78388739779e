/*
 * Checks that FileExists answers true or false for missing files and folders, an empty path, a
 * path holding NUL and paths that exist, a folder included. Row paths are relative to a temporary
 * folder holding present.txt; the empty path is passed as is.
 */
#include "engine/FileServices.h"

#include "support/FileFixtures.h"

#include <QTest>

class FileServicesTest : public QObject {
    Q_OBJECT

    fixtures::TempFolder m_dir;

private slots:
    void fileExistsAnswersWithoutComplaint_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow("missing file") << QStringLiteral("missing.txt") << false;
        QTest::newRow("missing folder") << QStringLiteral("nofolder/file.txt") << false;
        QTest::newRow("empty path") << QString() << false;
        // present.txt exists, yet this is false: the path is not cut at the NUL.
        QTest::newRow("nul inside") << QStringLiteral("present.txt") + QChar(0) + "x" << false;
        QTest::newRow("existing file") << QStringLiteral("present.txt") << true;
        QTest::newRow("folder, which can be dated") << QStringLiteral(".") << true;
    }
    void fileExistsAnswersWithoutComplaint()
    {
        QFETCH(QString, path);
        QFETCH(bool, expected);
        m_dir.write("present.txt", "x");
        QCOMPARE(FileExists(path.isEmpty() ? path : m_dir.at(path)), expected);
    }
};

QTEST_GUILESS_MAIN(FileServicesTest)
#include "FileServicesTest.moc"
