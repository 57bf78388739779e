// What only the Windows copier meets: attributes and short 8.3 names. The
// names only Windows refuses are rows of the shared table.
#include "platform/FileCopier.h"

#include "support/CopyChecks.h"
#include "support/FileFixtures.h"

using namespace copychecks;
using namespace fixtures;

class WindowsFileCopierTest : public QObject {
    Q_OBJECT

private slots:
    void replacingKeepsTheTargetsAttributes()
    {
        TempFolder dir;
        FileCopier copier(dir.write("src.txt", "new content"));
        dir.write("old.txt", "old content that was longer");
        dir.hide("old.txt");
        copier.copyTo(dir.at("old.txt"));
        copier.copyTo(dir.at("new.txt"));
        QCOMPARE(dir.read("old.txt"), QByteArray("new content"));
        QVERIFY(QFileInfo(dir.at("old.txt")).isHidden()); // the attribute, on Windows
        QVERIFY(!QFileInfo(dir.at("new.txt")).isHidden());
    }

    // One existing file listed again in other case within one group: each
    // copy replaces it in turn, none is taken for another program's doing.
    void oneFileUnderTwoSpellingsIsCopiedInTurn()
    {
        TempFolder dir;
        FileCopier copier(dir.write("src.txt", "new"));
        dir.write("dup.txt", "old");
        const QStringList targets{dir.at("dup.txt"), dir.at("dup.txt"), dir.at("DUP.TXT")};
        for (const QString &target : targets)
            copier.start(target);
        QStringList told;
        for (const FileCopier::Outcome &outcome : copier.commit())
            told << outcome.target + outcome.failure;
        QCOMPARE(told, targets);
        QCOMPARE(dir.read("dup.txt"), QByteArray("new"));
    }

    // Names Windows resolves itself, written where `copy` writes them: a
    // drive's current folder, and a drive's path in the device namespace.
    void namesAreResolvedAsWindowsDoes_data()
    {
        QTest::addColumn<QString>("target"); // "<" the folder's drive, ">" its path
        QTest::addColumn<QString>("written");
        QTest::newRow("drive-relative") << "<name.txt"
                                        << "name.txt";
        QTest::newRow("drive-relative in a subfolder") << "<sub\\name.txt"
                                                       << "sub/name.txt";
        QTest::newRow("device namespace") << "\\\\.\\>\\sub\\name.txt"
                                          << "sub/name.txt";
        QTest::newRow("device namespace in slashes") << "//?/>/sub/name.txt"
                                                     << "sub/name.txt";
    }
    void namesAreResolvedAsWindowsDoes()
    {
        QFETCH(QString, target);
        QFETCH(QString, written);
        TempFolder dir;
        dir.mkdir("sub");
        FileCopier copier(dir.write("src.txt", "content"));
        const QString folder = QDir::toNativeSeparators(dir.path());
        target.replace('<', folder.left(2)).replace('>', folder);
        const CurrentFolder here(dir.path());
        QCOMPARE(failureOf([&] { copier.check(target); }), QString());
        copier.copyTo(target);
        QCOMPARE(dir.read(written), QByteArray("content"));
    }

    void refusesTheSourceByItsShortName()
    {
        TempFolder dir;
        const QString source = dir.write("long source name.txt", "x");
        wchar_t shortName[MAX_PATH];
        const DWORD length = ::GetShortPathNameW(reinterpret_cast<const wchar_t *>(source.utf16()),
                                                 shortName, MAX_PATH);
        const QString spelling = QString::fromWCharArray(shortName, int(length));
        if (length == 0 || length >= MAX_PATH || spelling.endsWith("long source name.txt"))
            QSKIP("this volume keeps no short names");
        QVERIFY(refusedLeavingAlone(dir.path(), source, spelling, "it is the file being copied"));
    }
};

QTEST_GUILESS_MAIN(WindowsFileCopierTest)
#include "FileCopierTest.moc"
