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

BOOL replaced(const wchar_t *target, const wchar_t *replacement)
{
    ++attempts;
    replacementHidden = ::GetFileAttributesW(replacement) & FILE_ATTRIBUTE_HIDDEN;
    return SystemReplace(target, replacement);
}

// ERROR_UNABLE_TO_REMOVE_REPLACED, as for a target another program holds:
// both files keep their names.
BOOL bothKept(const wchar_t *, const wchar_t *)
{
    ++attempts;
    return failWith(ERROR_UNABLE_TO_REMOVE_REPLACED);
}

// The same, for a moment.
BOOL keptOnce(const wchar_t *target, const wchar_t *replacement)
{
    return attempts == 0 ? bothKept(target, replacement) : replaced(target, replacement);
}

// ERROR_UNABLE_TO_MOVE_REPLACEMENT without a backup: the target is gone.
BOOL targetGone(const wchar_t *target, const wchar_t *)
{
    ++attempts;
    return ::DeleteFileW(target) && failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
}

// ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the target is under another name.
BOOL targetMovedAway(const wchar_t *target, const wchar_t *)
{
    ++attempts;
    return ::MoveFileW(target, (std::wstring(target) + L".elsewhere").c_str()) &&
           failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
}

// The target gone, and its name taken before the scratch could have it.
BOOL targetGoneNameTaken(const wchar_t *target, const wchar_t *)
{
    ++attempts;
    return ::DeleteFileW(target) && ::CreateDirectoryW(target, nullptr) &&
           failWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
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
        QTest::newRow("1176: the target gone, the copy moved to its name")
            << 2 << QByteArray("new") << false << "the new content was moved to its name" << 1;
        QTest::newRow("1177: the target moved away, the copy moved to its name")
            << 3 << QByteArray("new") << false << "the new content was moved to its name" << 1;
        QTest::newRow("1176 and the name taken: the copy kept beside it")
            << 4 << QByteArray("<unreadable>") << true << "the new content was kept beside it as"
            << 1;
        QTest::newRow("1175 for a moment: replaced when tried again")
            << 5 << QByteArray("new") << false << QString() << 2;
    }
    void noFailureLosesTheNewContent()
    {
        QFETCH(int, replace);
        QFETCH(QByteArray, target);
        QFETCH(bool, scratchKept);
        QFETCH(QString, failure);
        QFETCH(int, tries);
        const ReplaceCall calls[] = {
            replaced, bothKept, targetGone, targetMovedAway, targetGoneNameTaken, keptOnce};
        TempFolder dir;
        dir.write("t.txt", "old");
        Scratch scratch;
        DWORD wrote = 0;
        QCOMPARE(CreateScratch(LongPath(dir.path() + "/"), scratch), DWORD(0));
        QVERIFY(::WriteFile(scratch.file.get(), "new", 3, &wrote, nullptr) && wrote == 3);
        const QString name = QString::fromStdWString(scratch.path).section('\\', -1);
        replacementHidden = false;
        attempts = 0;
        const QString told = ReplaceTarget(scratch, LongPath(dir.at("t.txt")),
                                           FILE_ATTRIBUTE_NORMAL, calls[replace], noWait);
        QCOMPARE(attempts, tries);
        QCOMPARE(dir.read("t.txt"), target);
        QCOMPARE(dir.read(name), scratchKept ? QByteArray("new") : "<unreadable>");
        QVERIFY2(failure.isEmpty() ? told.isEmpty() : told.contains(failure), qPrintable(told));
        if (failure.isEmpty()) // kept hidden until named, and then seen
            QVERIFY(replacementHidden && !QFileInfo(dir.at("t.txt")).isHidden());
        if (scratchKept) // named, so that it can be found
            QVERIFY(told.contains('"' + name + '"'));
    }
};

QTEST_GUILESS_MAIN(ReplaceTargetTest)
#include "ReplaceTargetTest.moc"
