/*
 * Checks which names and wildcard patterns count as ordinary files, against one fixture folder
 * holding a file of every kind that must be told apart. The folder is built once in initTestCase,
 * before any test slot runs, and is only read afterwards, so every slot shares it.
 * findsOrdinaryFilesOnly checks single names and patterns row by row, and the other two slots
 * check the file lists FindOrdinaryFiles returns.
 */
#include "platform/OrdinaryFiles.h"

#include "support/FileFixtures.h"

#include <QTest>

namespace {

// A folder name that takes a path past Windows' old 260-character limit.
const QString Deep = QString(150, 'd') + '/' + QString(150, 'e');

} // namespace

class OrdinaryFilesTest : public QObject {
    Q_OBJECT

    fixtures::TempFolder m_dir;

private slots:
    void initTestCase()
    {
        for (const char *name : {"plain.txt", "README", "b.png", "A.png", ".hidden.txt"})
            m_dir.write(name, {});
        m_dir.hide(".hidden.txt");
        m_dir.mkdir("folder.txt");
        // With 150 plus 1 plus 150 characters of folders, deep.txt lies more than 301 characters
        // below the fixture folder, so its full path is past 260 characters.
        m_dir.write(m_dir.mkdir(Deep) + "/deep.txt", {});
#ifdef Q_OS_WIN
        // A hard link is a second name for plain.txt itself, so it must be found just as plain.txt
        // is.
        m_dir.hardLink("plain.txt", "link.txt"); // a shortcut would be a file of its own
        m_dir.write("system.txt", {});
        QVERIFY(
            ::SetFileAttributesW(reinterpret_cast<const wchar_t *>(m_dir.at("system.txt").utf16()),
                                 FILE_ATTRIBUTE_SYSTEM));
#else
        // These four entries exist only for the non-Windows rows below: a link that must be found,
        // and three that must not.
        m_dir.link(m_dir.at("plain.txt"), "link.txt");
        m_dir.link(m_dir.at("nowhere"), "dangling.txt");
        m_dir.link(m_dir.at("folder.txt"), "dirlink");
        m_dir.fifo("pipe.txt");
#endif
    }

    void findsOrdinaryFilesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("regular file") << QStringLiteral("plain.txt") << true;
        QTest::newRow("link to a regular file") << QStringLiteral("link.txt") << true;
        QTest::newRow("folder") << QStringLiteral("folder.txt") << false;
        QTest::newRow("hidden file") << QStringLiteral(".hidden.txt") << false;
        QTest::newRow("missing") << QStringLiteral("missing.txt") << false;
        QTest::newRow("trailing slash") << QStringLiteral("plain.txt/") << false;
        QTest::newRow("leading space") << QStringLiteral(" plain.txt") << false;
        QTest::newRow("star") << QStringLiteral("pla*") << true;
        QTest::newRow("question mark") << QStringLiteral("plai?.txt") << true;
        // Even with a star, a pattern must not match the hidden file.
        QTest::newRow("star never finds the hidden file") << QStringLiteral(".hid*") << false;
        QTest::newRow("no match") << QStringLiteral("*.doc") << false;
        QTest::newRow("path past 260 characters") << Deep + "/deep.txt" << true;
#ifdef Q_OS_WIN
        QTest::newRow("system file") << QStringLiteral("system.txt") << false;
#else
        QTest::newRow("link to a folder") << QStringLiteral("dirlink") << false;
        QTest::newRow("fifo") << QStringLiteral("pipe.txt") << false;
        QTest::newRow("device") << QStringLiteral("/dev/zero") << false;
        QTest::newRow("dangling link") << QStringLiteral("dangling.txt") << false;
        QTest::newRow("star never finds the fifo") << QStringLiteral("pip*") << false;
#endif
    }
    void findsOrdinaryFilesOnly()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QCOMPARE(OrdinaryFileFound(m_dir.at(name)), found);
    }

    void relativePathsResolveAgainstTheCurrentFolder()
    {
        fixtures::CurrentFolder here(m_dir.path());
        QVERIFY(OrdinaryFileFound(QStringLiteral("plain.txt")));
        // The names come back without the folder, as given relative to the current folder.
        QCOMPARE(FindOrdinaryFiles(QStringLiteral("*.png")), QStringList({"A.png", "b.png"}));
    }

    void starDotStarMeansEveryOrdinaryFileInNameOrder()
    {
        // README has no dot yet still matches. It comes last although 'R' sorts before 'b' in
        // ASCII, so the name order ignores case.
        QCOMPARE(FindOrdinaryFiles(m_dir.at("*.*")),
                 QStringList({"A.png", "b.png", "link.txt", "plain.txt", "README"}));
    }
};

QTEST_GUILESS_MAIN(OrdinaryFilesTest)
#include "OrdinaryFilesTest.moc"
