// A file another program holds for a moment is tried again. The program
// here is the test itself, holding the file open with no sharing until the
// stand-in pause it gives lets go: no clock is involved.
#include "platform/windows/SharingRetry.h"

#include "support/FileFixtures.h"

using namespace fixtures;

namespace {

HANDLE held = INVALID_HANDLE_VALUE;
int releaseAt = 0; // the retry before which the file is let go; 0: never
int pauses = 0;

bool standInPause(int retry)
{
    ++pauses;
    if (retry == releaseAt && ::CloseHandle(held))
        held = INVALID_HANDLE_VALUE;
    return retry <= 5;
}

} // namespace

class SharingRetryTest : public QObject {
    Q_OBJECT

private slots:
    void triesAgainWhileTheFileIsHeld_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("releasedAt");
        QTest::addColumn<int>("pausesMade");
        QTest::addColumn<int>("error");
        QTest::newRow("let go at once") << "t" << 1 << 1 << 0;
        QTest::newRow("let go after three tries") << "t" << 3 << 3 << 0;
        QTest::newRow("held throughout: as long as allowed")
            << "t" << 0 << 6 << int(ERROR_SHARING_VIOLATION);
        QTest::newRow("other errors are not retried")
            << "missing" << 0 << 0 << int(ERROR_FILE_NOT_FOUND);
    }
    void triesAgainWhileTheFileIsHeld()
    {
        QFETCH(QString, name);
        QFETCH(int, releasedAt);
        QFETCH(int, pausesMade);
        QFETCH(int, error);
        TempFolder dir;
        const auto path = reinterpret_cast<const wchar_t *>(dir.write("t", "x").utf16());
        held = ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        releaseAt = releasedAt;
        pauses = 0;
        const std::wstring target = dir.at(name).toStdWString();
        const DWORD answer = RetryWhileShared(
            [&] {
                const HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                  nullptr, OPEN_EXISTING, 0, nullptr);
                const DWORD result = file == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
                return file == INVALID_HANDLE_VALUE || ::CloseHandle(file) ? result
                                                                           : ::GetLastError();
            },
            standInPause);
        if (held != INVALID_HANDLE_VALUE)
            QVERIFY(::CloseHandle(held));
        QCOMPARE(int(answer), error);
        QCOMPARE(pauses, pausesMade);
    }
};

QTEST_GUILESS_MAIN(SharingRetryTest)
#include "SharingRetryTest.moc"
