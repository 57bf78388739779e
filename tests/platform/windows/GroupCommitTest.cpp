// How a group of copies reaches the disk: every copy's content, new or
// replacing, flushed before any name is given, and the names flushed before
// any copy is counted. Wine flushes nothing as Windows does: stand-ins for
// the flush calls record their order and how many targets held the new
// content at each.
#include "platform/windows/GroupCommit.h"

#include "platform/SystemReason.h"
#include "platform/windows/FileContent.h"
#include "support/CopyChecks.h"
#include "support/FileFixtures.h"

#include <algorithm>

using namespace copychecks;
using namespace fixtures;

namespace {

enum Stand {
    Plain = 0,
    NoWriteOutCall = 1, // before Windows 8, or a file system without it
    VolumeAllowed = 2,  // an administrator's
    FolderRefused = 4,  // a file system that cannot flush a folder
    SecondWriteOutFails = 8,
    DeviceFlushFails = 16,
};

const TempFolder *folder = nullptr;
int stand = Plain;
// Counts write-out calls only while SecondWriteOutFails is set, so that the second call is the one
// that fails.
int writeOuts = 0;
HANDLE volume = INVALID_HANDLE_VALUE;
QStringList calls;

// The targets in the order the test adds them. Only old.txt exists beforehand, so it becomes a
// Replace copy and the other two become New.
const QStringList Targets{"a.txt", "old.txt", "b.txt"};

// How many targets already read "new" under their own name. With a and old named but not b, this
// gives 2, which is the number each recorded call carries.
int namedSoFar()
{
    return int(std::count_if(Targets.cbegin(), Targets.cend(),
                             [](const QString &name) { return folder->read(name) == "new"; }));
}

// The volume handle must be checked first: openVolume opens the test folder, so the Directory test
// would otherwise call it "folder". A file whose final path holds the scratch prefix is a copy not
// yet named; any other file is a target, such as one written in place.
QString kindOf(HANDLE file)
{
    FILE_STANDARD_INFO info{};
    wchar_t path[1024] = {};
    if (file == volume)
        return "volume";
    if (::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
        info.Directory)
        return "folder";
    const DWORD length = ::GetFinalPathNameByHandleW(file, path, 1024, 0);
    return QString::fromWCharArray(path, int(length)).contains(FileCopier::scratchPrefix())
               ? "scratch"
               : "target";
}

DWORD record(const QString &call, HANDLE file, DWORD answer)
{
    calls << QStringLiteral("%1 %2, %3 named").arg(call, kindOf(file)).arg(namedSoFar());
    return answer;
}

// With NoWriteOutCall it returns ERROR_NOT_SUPPORTED without recording anything, which is why that
// row's expected list has no "out" lines.
DWORD writeOut(HANDLE file)
{
    if (stand & NoWriteOutCall)
        return ERROR_NOT_SUPPORTED;
    const bool fails = (stand & SecondWriteOutFails) && ++writeOuts == 2;
    return record("out", file, fails ? ERROR_IO_DEVICE : 0);
}

// DeviceFlushFails affects only flushes of scratch or target files, and only while write-out
// exists. FolderRefused affects only folder flushes.
DWORD flush(HANDLE file)
{
    const QString kind = kindOf(file);
    const bool fails = ((stand & FolderRefused) && kind == "folder") ||
                       ((stand & DeviceFlushFails) && (kind == "scratch" || kind == "target") &&
                        !(stand & NoWriteOutCall));
    return record("flush", file, fails ? ERROR_IO_DEVICE : 0);
}

// The test's folder stands in for the volume.
UniqueHandle openVolume(const std::wstring &)
{
    // Unless the row allows it, an empty handle is returned. The expected rows then show the
    // folder flushed in place of the volume.
    if (!(stand & VolumeAllowed))
        return {};
    // Backup semantics let CreateFileW open a folder. The handle is kept in `volume` so that
    // kindOf labels its flush "volume".
    UniqueHandle handle(::CreateFileW(LongPath(folder->path()).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    volume = handle.get();
    return handle;
}

// Handed to each GroupCommit under test, in the order write-out, flush, open volume.
const FlushCalls StandIns{writeOut, flush, openVolume};

} // namespace

class GroupCommitTest : public QObject {
    Q_OBJECT

private slots:
    void everyCopyIsOnDiskBeforeItIsCounted_data()
    {
        QTest::addColumn<int>("stands");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("made"); // which of a, old, b were counted made
        // A single device flush appears as a flush of one scratch handle, made before any name is
        // given: 0 named.
        const QStringList outs(3, "out scratch, 0 named");
        const QString device = "flush scratch, 0 named";
        QTest::newRow("written out, one flush for the device, named, the folder flushed")
            << int(Plain) << outs + QStringList{device, "flush folder, 3 named"} << "a old b";
        QTest::newRow("no write-out: each copy flushed whole")
            << int(NoWriteOutCall) << QStringList(3, device) + QStringList{"flush folder, 3 named"}
            << "a old b";
        QTest::newRow("the volume flushed where the rights allow")
            << int(VolumeAllowed) << outs + QStringList{device, "flush volume, 3 named"}
            << "a old b";
        QTest::newRow("a folder that cannot be flushed: each name")
            << int(FolderRefused)
            << outs + QStringList{device, "flush folder, 3 named"} +
                   QStringList(3, "flush target, 3 named")
            << "a old b";
        // The second write-out belongs to old.txt. Its copy fails alone, so only a and b are named
        // (2) and counted.
        QTest::newRow("a copy not written out fails alone, its target left")
            << int(SecondWriteOutFails) << outs + QStringList{device, "flush folder, 2 named"}
            << "a b";
        QTest::newRow("the device not flushed: nothing named")
            << int(DeviceFlushFails) << outs + QStringList{device} << "";
    }
    // Every shared global is reset here, because rows run one after another in one process.
    void everyCopyIsOnDiskBeforeItIsCounted()
    {
        QFETCH(int, stands);
        QFETCH(QStringList, expected);
        QFETCH(QString, made);
        TempFolder dir;
        folder = &dir;
        stand = stands;
        writeOuts = 0;
        volume = INVALID_HANDLE_VALUE;
        calls.clear();
        dir.write("old.txt", "old");
        const UniqueHandle source(::CreateFileW(LongPath(dir.write("src", "new")).c_str(),
                                                GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
        GroupCommit group(StandIns);
        for (const QString &name : Targets) {
            WaitingCopy copy;
            copy.target = dir.at(name);
            copy.state = FindTarget(copy.target);
            copy.kind = copy.state.exists ? WaitingCopy::Replace : WaitingCopy::New;
            QCOMPARE(CreateScratch(copy.state.folder, copy.scratch), DWORD(0));
            // Three bytes, the length of "new" in src.
            QCOMPARE(WriteNewContent(source.get(), copy.scratch.file.get(), 3), DWORD(0));
            group.add(std::move(copy), 3);
        }
        group.commit();
        QStringList counted;
        for (const FileCopier::Outcome &outcome : group.takeOutcomes())
            if (outcome.failure.isEmpty())
                counted << QFileInfo(outcome.target).baseName();
            else
                QVERIFY2(outcome.failure.contains(SystemReason(ERROR_IO_DEVICE)),
                         qPrintable(outcome.failure));
        QCOMPARE(calls, expected);
        QCOMPARE(counted.join(' '), made);
        QCOMPARE(dir.read("old.txt"), QByteArray(made.contains("old") ? "new" : "old"));
        // Ties names to counts: no target holds the new content unless its copy was counted.
        QCOMPARE(namedSoFar(), int(counted.size()));
        QVERIFY(scratchFiles(dir.path()).isEmpty());
        folder = nullptr;
    }

    // A copy written in place (a target with another hard link) reaches the
    // disk with its group, and is counted only once it has.
    void inPlaceCopiesReachTheDiskWithTheirGroup_data()
    {
        QTest::addColumn<int>("stands");
        QTest::addColumn<QString>("failure");
        QTest::newRow("flushed") << int(Plain) << QString();
        QTest::newRow("the device not flushed") << int(DeviceFlushFails) << "may be incomplete";
    }
    // WriteInPlace has already put "new" into old.txt before the commit, so every call shows 1
    // named. The write-out and the flush hit the target itself, and no folder flush follows.
    void inPlaceCopiesReachTheDiskWithTheirGroup()
    {
        QFETCH(int, stands);
        QFETCH(QString, failure);
        TempFolder dir;
        folder = &dir;
        stand = stands;
        calls.clear();
        const UniqueHandle source(::CreateFileW(LongPath(dir.write("src", "new")).c_str(),
                                                GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
        WaitingCopy copy;
        copy.target = dir.write("old.txt", "old");
        copy.state = FindTarget(copy.target);
        copy.kind = WaitingCopy::InPlace;
        // The target is opened for writing at the path FindTarget resolved, not at a scratch file.
        copy.written.reset(::CreateFileW(copy.state.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
        bool touched = false;
        QCOMPARE(WriteInPlace(source.get(), copy.written.get(), touched), DWORD(0));
        GroupCommit group(StandIns);
        group.add(std::move(copy), 3);
        group.commit();
        const QList<FileCopier::Outcome> outcomes = group.takeOutcomes();
        QCOMPARE(calls, (QStringList{"out target, 1 named", "flush target, 1 named"}));
        QCOMPARE(outcomes.size(), 1);
        QVERIFY2(failure.isEmpty() ? outcomes[0].failure.isEmpty()
                                   : outcomes[0].failure.contains(failure),
                 qPrintable(outcomes[0].failure));
        folder = nullptr;
    }
};

QTEST_GUILESS_MAIN(GroupCommitTest)
#include "GroupCommitTest.moc"
