// What kelvarro-batch writes on Windows: the names as they are, as
// characters to a console, whose mode it leaves as it found it, in the
// console's code page to a pipe, else in UTF-8.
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

    // A file, and a pipe where there is no console, get UTF-8; a pipe from a
    // program with a console its output code page, in which cmd and
    // PowerShell read it.
    void redirectedOutputIsReadAsItIsMeant_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<int>("console"); // its output code page; 0: none
        QTest::addColumn<int>("written"); // the code page written
        QTest::addColumn<QStringList>("names");
        const QStringList lacking{QStringLiteral("файл.txt"), "????.txt", "a?b.txt"};
        QTest::newRow("to a pipe, no console") << false << 0 << int(CP_UTF8) << Names;
        QTest::newRow("to a file, no console") << true << 0 << int(CP_UTF8) << Names;
        QTest::newRow("to a pipe, console in 866") << false << 866 << 866 << lacking;
        QTest::newRow("to a pipe, console in 65001") << false << 65001 << int(CP_UTF8) << Names;
        QTest::newRow("to a file, console in 866") << true << 866 << int(CP_UTF8) << Names;
    }
    void redirectedOutputIsReadAsItIsMeant()
    {
        QFETCH(bool, toFile);
        QFETCH(int, console);
        QFETCH(int, written);
        QFETCH(QStringList, names);
        ::FreeConsole(); // any console the test was started in stays untouched
        if (console != 0 && !(::AllocConsole() && ::SetConsoleOutputCP(UINT(console))))
            QSKIP("no console to start in: Wine makes one only with a display or its null "
                  "graphics driver (scripts/test-windows sets that)");
        QProcess process;
        process.setCreateProcessArgumentsModifier([console](QProcess::CreateProcessArguments *run) {
            run->flags &= ~DWORD(CREATE_NO_WINDOW | DETACHED_PROCESS);
            if (console == 0)
                run->flags |= DETACHED_PROCESS;
        });
        if (toFile)
            process.setStandardOutputFile(m_dir.at("out.txt"));
        startDryRun(process);
        QVERIFY(process.waitForFinished(60000));
        QVERIFY(console == 0 || ::FreeConsole());
        QCOMPARE(process.exitCode(), 1); // the refused name
        const auto decoded = [](const QByteArray &bytes, int page) {
            std::wstring text(bytes.size(), L'\0');
            text.resize(::MultiByteToWideChar(UINT(page), 0, bytes.constData(), int(bytes.size()),
                                              text.data(), int(text.size())));
            return QString::fromStdWString(text);
        };
        QCOMPARE(decoded(toFile ? m_dir.read("out.txt") : process.readAllStandardOutput(), written),
                 names.join("\r\n") + "\r\n");
        // Standard error is a pipe.
        const QString err = decoded(process.readAllStandardError(), console ? console : CP_UTF8);
        QVERIFY2(err.contains(Refused), qPrintable(err));
    }

    // Windows' own habits: /? asks for help, wherever it stands before
    // "--"; a list piped in is read from standard input.
    void windowsHelpAndPipedLists_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("out"); // how standard output begins
        QTest::newRow("/?") << QStringList{"/?"} << QByteArray() << QByteArray("usage: ");
        QTest::newRow("/? after the paths")
            << QStringList{"source.txt", "list.txt", "/?"} << QByteArray() << QByteArray("usage: ");
        QTest::newRow("list from a pipe")
            << QStringList{"--dry-run", "source.txt", "-"} << QByteArray("piped.txt\r\n")
            << QByteArray("piped.txt\r\n");
    }
    void windowsHelpAndPipedLists()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, out);
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(m_program, arguments);
        process.write(input);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        const QByteArray written = process.readAllStandardOutput();
        QVERIFY2(written.startsWith(out), written.constData());
        QCOMPARE(process.exitCode(), 0);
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
