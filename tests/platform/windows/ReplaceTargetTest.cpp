// A target's replacement, and what is left when Windows' ReplaceFileW fails
// half-way. Neither Windows nor Wine fails so on demand: stand-ins do to the
// files what Windows documents for each error.
#include "platform/windows/ReplaceTarget.h"

#include "platform/SystemReason.h"
#include "platform/windows/Scratch.h"
#include "platform/windows/WinFiles.h"
#include "support/FileFixtures.h"

using namespace fixtures;

namespace {

// Whether each replace found the scratch still hidden: a crash then leaves
// nothing to see.
bool replacementHidden = false;
int attempts = 0;

BOOL failWith(DWORD error)
{
    ::SetLastError(error);
    return FALSE;
}

// Tries again twice, at once.
bool noWait(int retry)
{
    return retry <= 2;
}

BOOL replaced(const wchar_t *target, const wchar_t *replacement, const wchar_t *backup)
{
    ++attempts;
    replacementHidden = ::GetFileAttributesW(replacement) & FILE_ATTRIBUTE_HIDDEN;
    return SystemReplace(target, replacement, backup);
}

// ERROR_UNABLE_TO_REMOVE_REPLACED, as for a target another program holds:
// both files keep their names.
BOOL bothKept(const wchar_t *, const wchar_t *, const wchar_t *)
{
    ++attempts;
    return failWith(ERROR_UNABLE_TO_REMOVE_REPLACED);
}

// The same, for a moment.
BOOL keptOnce(const wchar_t *target, const wchar_t *replacement, const wchar_t *backup)
{
    return attempts == 0 ? bothKept(target, replacement, backup)
                         : replaced(target, replacement, backup);
}

// ERROR_UNABLE_TO_MOVE_REPLACEMENT with a backup: both keep their names.
BOOL notMoved(const wchar_t *, const wchar_t *, const wchar_t *)
{
    ++attempts;
    return failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
}

// ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the target is the backup.
BOOL targetMovedAway(const wchar_t *target, const wchar_t *, const wchar_t *backup)
{
    ++attempts;
    return ::MoveFileW(target, backup) && failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
}

// The same, and the name taken before the scratch could have it.
BOOL targetMovedAwayNameTaken(const wchar_t *target, const wchar_t *, const wchar_t *backup)
{
    ++attempts;
    return ::MoveFileW(target, backup) && ::CreateDirectoryW(target, nullptr) &&
           failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
}

// The process ends between ReplaceFileW's two moves (as Wine's did when its
// server was killed), or while it waits for a held target.
struct Crash {};
BOOL crashed(const wchar_t *target, const wchar_t *, const wchar_t *backup)
{
    ++attempts;
    return ::MoveFileW(target, backup) ? throw Crash() : FALSE;
}
bool crashWhileWaiting(int)
{
    throw Crash();
}

// A scratch in `dir` holding "new".
bool writeScratch(const TempFolder &dir, Scratch &scratch)
{
    DWORD wrote = 0;
    return CreateScratch(LongPath(dir.path() + "/"), scratch) == 0 &&
           ::WriteFile(scratch.file.get(), "new", 3, &wrote, nullptr) && wrote == 3;
}

// The files beside t.txt, each as "name up to its random part:content".
QStringList leftBeside(const TempFolder &dir)
{
    QStringList left;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        if (name != "t.txt")
            left << name.section('-', 0, -2) + ':' + dir.read(name);
    return left;
}

} // namespace

class ReplaceTargetTest : public QObject {
    Q_OBJECT

private slots:
    void noFailureLosesTheNewContent_data()
    {
        QTest::addColumn<int>("replace");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("scratchKept");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("tries");
        QTest::newRow("replaced") << 0 << QByteArray("new") << false << QString() << 1;
        QTest::newRow("1175 throughout: both kept, the target untouched")
            << 1 << QByteArray("old") << false << SystemReason(ERROR_UNABLE_TO_REMOVE_REPLACED)
            << 3;
        QTest::newRow("1176: both kept, the target untouched")
            << 2 << QByteArray("old") << false << SystemReason(ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            << 1;
        QTest::newRow("1177: the target moved away, the copy moved to its name")
            << 3 << QByteArray("new") << false << "the new content was moved to its name" << 1;
        QTest::newRow("1177 and the name taken: the copy and the old kept beside it")
            << 4 << QByteArray("<unreadable>") << true << "the new content was kept beside it as"
            << 1;
        QTest::newRow("1175 for a moment: replaced when tried again")
            << 5 << QByteArray("new") << false << QString() << 2;
        // A crash (a throw here) leaves the old content under the target's
        // name or a backup's, never nothing, nor a copy waiting for a target
        // another program holds (as an editor does: it may not be moved).
        QTest::newRow("a crash between moving the target away and naming the copy")
            << 6 << QByteArray("<unreadable>") << true << "crashed" << 1;
        QTest::newRow("a crash while another program holds the target")
            << 7 << QByteArray("old") << false << "crashed" << 0;
    }
    void noFailureLosesTheNewContent()
    {
        QFETCH(int, replace);
        QFETCH(QByteArray, target);
        QFETCH(bool, scratchKept);
        QFETCH(QString, failure);
        QFETCH(int, tries);
        const ReplaceCall calls[] = {
            replaced, bothKept, notMoved, targetMovedAway, targetMovedAwayNameTaken,
            keptOnce, crashed,  replaced};
        TempFolder dir;
        const std::wstring path = LongPath(dir.write("t.txt", "old"));
        const UniqueHandle holder(replace == 7 ? ::CreateFileW(path.c_str(), GENERIC_READ,
                                                               FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                               nullptr, OPEN_EXISTING, 0, nullptr)
                                               : INVALID_HANDLE_VALUE);
        Scratch scratch;
        QVERIFY(writeScratch(dir, scratch));
        const QString name = QString::fromStdWString(scratch.path).section('\\', -1);
        replacementHidden = false;
        attempts = 0;
        QString told;
        try {
            told = ReplaceTarget(scratch, path, FILE_ATTRIBUTE_NORMAL, calls[replace],
                                 replace == 7 ? crashWhileWaiting : noWait);
        } catch (Crash) {
            told = "crashed";
            scratch.file.reset(); // as the system closes a crashed program's files
        }
        QCOMPARE(attempts, tries);
        QCOMPARE(dir.read("t.txt"), target);
        QCOMPARE(dir.read(name), scratchKept ? QByteArray("new") : "<unreadable>");
        QVERIFY2(failure.isEmpty() ? told.isEmpty() : told.contains(failure), qPrintable(told));
        if (failure.isEmpty()) // kept hidden until named, and then seen
            QVERIFY(replacementHidden && !QFileInfo(dir.at("t.txt")).isHidden());
        if (scratchKept && told != "crashed") // named, so that it can be found
            QVERIFY(told.contains('"' + name + '"'));
        QCOMPARE(leftBeside(dir), scratchKept
                                      ? QStringList({".kelvarro-old:old", ".kelvarro-scratch:new"})
                                      : QStringList());
    }
};

QTEST_GUILESS_MAIN(ReplaceTargetTest)
#include "ReplaceTargetTest.moc"
