/*
 * Checks on a Unix file system which paths count as ordinary files: regular files and links to
 * them, but not folders, dot-files, pipes, devices, dangling links or missing names, and that
 * wildcard searches list only such files in name order. One fixture folder is built once in
 * initTestCase and shared by every test, so no test may change it.
 */
#include "shell/OrdinaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class OrdinaryFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    void touch(const QString &name)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    // Built once rather than per test; a fifo and links of each kind sit beside the regular files
    // so wildcards can meet them too.
    void initTestCase()
    {
        touch(QStringLiteral("plain.txt"));
        touch(QStringLiteral("README"));
        touch(QStringLiteral("b.png"));
        touch(QStringLiteral("A.png"));
        touch(QStringLiteral(".hidden.txt"));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.txt")));
        QVERIFY(QFile::link(path(QStringLiteral("plain.txt")), path(QStringLiteral("link.txt"))));
        QVERIFY(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("dangling.txt"))));
        QVERIFY(QFile::link(path(QStringLiteral("folder.txt")), path(QStringLiteral("dirlink"))));
        // mkfifo returns 0 on success; the fifo is a name that exists but is not a regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.txt"))).constData(), 0600),
                 0);
    }

    void findsOrdinaryFilesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("regular file") << QStringLiteral("plain.txt") << true;
        QTest::newRow("link to a regular file") << QStringLiteral("link.txt") << true;
        QTest::newRow("folder") << QStringLiteral("folder.txt") << false;
        QTest::newRow("link to a folder") << QStringLiteral("dirlink") << false;
        QTest::newRow("hidden file") << QStringLiteral(".hidden.txt") << false;
        QTest::newRow("fifo") << QStringLiteral("pipe.txt") << false;
        QTest::newRow("dangling link") << QStringLiteral("dangling.txt") << false;
        QTest::newRow("missing") << QStringLiteral("missing.txt") << false;
        // Neither a trailing slash nor a leading space may be trimmed away to reach plain.txt.
        QTest::newRow("trailing slash") << QStringLiteral("plain.txt/") << false;
        QTest::newRow("leading space") << QStringLiteral(" plain.txt") << false;
        QTest::newRow("star") << QStringLiteral("pla*") << true;
        QTest::newRow("question mark") << QStringLiteral("plai?.txt") << true;
        // Wildcards obey the same rules, so a pattern matching only a dot-file or a fifo finds
        // nothing.
        QTest::newRow("star never finds the hidden file") << QStringLiteral(".hid*") << false;
        QTest::newRow("star never finds the fifo") << QStringLiteral("pip*") << false;
        QTest::newRow("no match") << QStringLiteral("*.doc") << false;
    }
    void findsOrdinaryFilesOnly()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QCOMPARE(OrdinaryFileFound(path(name)), found);
    }

    void devicesAreNotOrdinary()
    {
        if (!QFileInfo(QStringLiteral("/dev/zero")).exists())
            QSKIP("no /dev/zero here");
        QVERIFY(!OrdinaryFileFound(QStringLiteral("/dev/zero")));
    }

    // The current folder is restored before any check, since a failing QVERIFY returns at once and
    // would leave it changed for later tests.
    void relativePathsResolveAgainstTheCurrentFolder()
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const bool found = OrdinaryFileFound(QStringLiteral("plain.txt"));
        const QStringList all = FindOrdinaryFiles(QStringLiteral("*.png"));
        QDir::setCurrent(before);
        QVERIFY(found);
        QCOMPARE(all, QStringList({QStringLiteral("A.png"), QStringLiteral("b.png")}));
    }

    // "*.*" also matches names with no dot, as README shows, and the order ignores case: README
    // sorts after plain.txt and A.png before b.png.
    void starDotStarMeansEveryOrdinaryFileInNameOrder()
    {
        QCOMPARE(FindOrdinaryFiles(path(QStringLiteral("*.*"))),
                 QStringList({QStringLiteral("A.png"), QStringLiteral("b.png"),
                              QStringLiteral("link.txt"), QStringLiteral("plain.txt"),
                              QStringLiteral("README")}));
    }
};

QTEST_GUILESS_MAIN(OrdinaryFilesTest)
#include "OrdinaryFilesTest.moc"
