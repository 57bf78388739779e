// What kelvarro-batch writes on Windows: the names as they are, in UTF-8 to
// a file or pipe and as characters to a console, whose mode it leaves as it
// found it.
#include "support/FileFixtures.h"

#include <QProcess>
#include <QTest>
#include <windows.h>

using namespace fixtures;

namespace {

// Names the ANSI code page lacks or would write as others ("best fit").
const QStringList Names{QStringLiteral("файл.txt"), QStringLiteral("ｆｕｌｌ.txt"),
                        QStringLiteral("a∕b.txt")};
// Refused, so standard error names it.
const QString Refused = QStringLiteral("файл:поток");

// The console's lines up to its cursor, without their trailing blanks.
QStringList consoleLines(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console, &info))
        return {};
    const int width = info.dwSize.X, rows = info.dwCursorPosition.Y + 1;
    std::wstring cells(size_t(width) * rows, L' ');
    DWORD read = 0;
    if (!::ReadConsoleOutputCharacterW(console, cells.data(), DWORD(cells.size()), {0, 0}, &read))
        return {};
    QStringList lines;
    for (int row = 0; row < rows; ++row)
        lines << QString::fromWCharArray(cells.data() + size_t(row) * width, width).trimmed();
    return lines;
}

} // namespace

class BatchOutputTest : public QObject {
    Q_OBJECT

    TempFolder m_dir;
    QString m_program;

    void startDryRun(QProcess &process)
    {
        process.setWorkingDirectory(m_dir.path());
        process.start(m_program, {"--dry-run", "source.txt", "list.txt"});
    }

private slots:
    void initTestCase()
    {
        m_program =
            qEnvironmentVariable("KELVARRO_BIN_DIR") + QStringLiteral("/kelvarro-batch.exe");
        QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
        m_dir.write("source.txt", "content");
        m_dir.write("list.txt",
                    "\xEF\xBB\xBF" + (Names + QStringList{Refused}).join("\r\n").toUtf8());
    }

    void redirectedOutputIsUtf8_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("to a pipe") << false;
        QTest::newRow("to a file") << true;
    }
    void redirectedOutputIsUtf8()
    {
        QFETCH(bool, toFile);
        QProcess process;
        if (toFile)
            process.setStandardOutputFile(m_dir.at("out.txt"));
        startDryRun(process);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1); // the refused name
        QCOMPARE(toFile ? m_dir.read("out.txt") : process.readAllStandardOutput(),
                 (Names.join("\r\n") + "\r\n").toUtf8());
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.contains(QStringLiteral("\"%1\"").arg(Refused).toUtf8()), err.constData());
    }

    void consoleShowsTheNamesAndKeepsItsMode()
    {
        ::FreeConsole(); // any console the test was started in stays untouched
        QVERIFY(::AllocConsole());
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                             OPEN_EXISTING, 0, nullptr);
        DWORD before = 0, after = 0;
        if (console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &before)) {
            ::FreeConsole();
            QSKIP("no console to write to: Wine makes one only with a display or its null "
                  "graphics driver (scripts/test-windows sets that)");
        }

        QProcess process;
        process.setCreateProcessArgumentsModifier([console](QProcess::CreateProcessArguments *run) {
            run->startupInfo->dwFlags |= STARTF_USESTDHANDLES;
            run->startupInfo->hStdOutput = console;
            run->startupInfo->hStdError = console;
        });
        startDryRun(process);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        const QStringList lines = consoleLines(console);
        QVERIFY(::GetConsoleMode(console, &after));
        QVERIFY(::CloseHandle(console));
        QVERIFY(::FreeConsole());

        const QString shown = lines.join('\n');
        for (const QString &name : Names + QStringList{Refused})
            QVERIFY2(shown.contains(name), shown.toUtf8().constData());
        QCOMPARE(after, before);
    }
};

QTEST_GUILESS_MAIN(BatchOutputTest)
#include "BatchOutputTest.moc"
