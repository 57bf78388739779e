/*
 * Tests RunBatchSave, the in-process routine that checks a source path and a list path, reads the
 * names in the list and copies the source to each one, reporting to a host object. RecordingHost
 * keeps what the routine reports as events, failure descriptions and pointer values, and each test
 * compares those against the expected order. The current folder is switched to the temporary
 * folder for the whole case, so bare names in a list land there. init() deletes every entry,
 * including hidden ones, links and folders, and writes a fresh source.doc, and producedFiles()
 * lists what a run created besides the source and the list.
 */
#include "batch/BatchSaveRun.h"

#include "RecordingHost.h"

#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// The exact event the host records for each failing copy; tests expect it once per failure.
const QString kReport154 =
    QStringLiteral("report: in Kelvarro11/7/2013.Form1.PushButton3_Click at line 154");

// Writes a little-endian byte order mark, then each UTF-16 code unit low byte first, so 'a'
// (U+0061) becomes 0x61 0x00 and U+4E2D becomes 0x2D 0x4E.
QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

class BatchSaveRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Current folder from before the case, restored in cleanupTestCase.
    QString m_previousFolder;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(fixtures::writeFile(path(name), bytes));
    }
    QByteArray read(const QString &name) const { return fixtures::readFile(path(name)); }
    // Runs with the list's bytes; bare names land in the temporary folder.
    RecordingHost runWithList(const QByteArray &list)
    {
        write(QStringLiteral("list.txt"), list);
        RecordingHost host;
        // The source and list are given as absolute paths, so only the names inside the list
        // depend on the current folder; the host is returned afterwards so callers can inspect
        // everything it recorded.
        RunBatchSave(path(QStringLiteral("source.doc")), path(QStringLiteral("list.txt")), host);
        return host;
    }
    QStringList producedFiles() const
    {
        // Hidden and system entries are included, so a leftover scratch file or special file would
        // count as produced.
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral("source.doc"));
        names.removeAll(QStringLiteral("list.txt"));
        return names;
    }

private slots:
    void initTestCase()
    {
        m_previousFolder = QDir::currentPath();
        // Bare names in a list resolve against the current folder, so it points at the temporary
        // folder for the whole case.
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }
    void init()
    {
        // Entries are removed one by one because the QTemporaryDir folder itself must survive;
        // real folders are removed recursively, while a link to a folder is deleted as a link so
        // that its target is not emptied.
        for (const QString &name : QDir(m_dir.path())
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot)) {
            QFileInfo info(path(name));
            if (info.isDir() && !info.isSymLink())
                QDir(path(name)).removeRecursively();
            else
                QFile::remove(path(name));
        }
        write(QStringLiteral("source.doc"), "source content");
    }

    // The rows fix the order of the checks: the source must be non-blank, then the list must be
    // non-blank, then the source must exist, then the list must exist. A missing source with an
    // empty list therefore reports the empty list, because both blank checks come before either
    // existence check.
    void checksRunInOrderWithTheirMessages_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("message");
        const QString src = QStringLiteral("source.doc"), lst = QStringLiteral("list.txt");
        const QString noSource = QStringLiteral("You forgot to input file to copy and rename.");
        const QString noList = QStringLiteral("You forgot to input text file to use.");
        const QString sourceMissing = QStringLiteral("File to copy and rename not found.");
        const QString listMissing = QStringLiteral("Text file to use not found.");
        QTest::newRow("both empty") << ""
                                    << "" << noSource;
        QTest::newRow("source only spaces") << "   " << lst << noSource;
        QTest::newRow("list empty") << src << "" << noList;
        QTest::newRow("list only spaces") << src << "  " << noList;
        QTest::newRow("source missing, list empty") << "nothing.doc"
                                                    << "" << noList;
        QTest::newRow("source missing") << "nothing.doc" << lst << sourceMissing;
        // Names are not trimmed for the existence check, so " source.doc" with a leading space is
        // a different file and missing.
        QTest::newRow("leading space before the source") << " " + src << lst << sourceMissing;
        QTest::newRow("source is a folder") << "folder" << lst << sourceMissing;
        // .hidden exists as a regular file but is still refused, like a folder, a fifo or a
        // device, whether given as the source or as the list.
        QTest::newRow("source is hidden") << ".hidden" << lst << sourceMissing;
        QTest::newRow("list missing") << src << "nothing.txt" << listMissing;
        QTest::newRow("list is a folder") << src << "folder" << listMissing;
        QTest::newRow("list is hidden") << src << ".hidden" << listMissing;
        QTest::newRow("list is a fifo") << src << "pipe" << listMissing;
        QTest::newRow("list is a device") << src << "/dev/zero" << listMissing;
    }
    void checksRunInOrderWithTheirMessages()
    {
        QFETCH(QString, source);
        QFETCH(QString, list);
        QFETCH(QString, message);
        // list.txt names target.doc, so any check that wrongly passed would create it.
        write(QStringLiteral("list.txt"), "target.doc\n");
        write(QStringLiteral(".hidden"), "target.doc\n");
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
        // The fifo is made relative to the current folder, which initTestCase set to the temporary
        // folder.
        QCOMPARE(::mkfifo("pipe", 0600), 0);
        RecordingHost host;
        const BatchSaveSummary summary = RunBatchSave(source, list, host);
        QVERIFY(!summary.checksPassed);
        // Exactly one event, the prefixed check message, and no other event.
        QCOMPARE(host.events, QStringList{QStringLiteral("check: ") + message});
        QVERIFY(!QFile::exists(path(QStringLiteral("target.doc"))));
    }

    void wildcardPathsPassTheChecks()
    {
        write(QStringLiteral("list.txt"), "target.doc\n");
        RecordingHost host;
        // Neither literal name exists, yet the checks pass, because files matching the wildcard
        // patterns do exist.
        QVERIFY(RunBatchSave(QStringLiteral("sou*.d?c"), QStringLiteral("lis?.txt"), host)
                    .checksPassed);
        // The list is read by its literal name, which does not exist: no names.
        QVERIFY(host.failures.isEmpty());
        // The same host is reused, so failures add up; the first run added none.
        QVERIFY(RunBatchSave(QStringLiteral("sou*.d?c"), QStringLiteral("list.txt"), host)
                    .checksPassed);
        // The copy itself takes the path literally, so it fails for the one name.
        QCOMPARE(host.failures.size(), 1);
        QVERIFY(host.failures[0].contains(QLatin1String("\"target.doc\"")));
    }

    // Each row pairs list bytes with the files expected afterwards: LF splits lines, the CR
    // characters in the lone-CR row are dropped so "one\rtwo\r" gives one name, onetwo, spaces are
    // trimmed but a tab stays, a name listed twice leaves one file, and UTF-8 and UTF-16 byte
    // order marks are removed, with UTF-16 lists decoded.
    void linesAreSplitAndTrimmed_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("crlf") << QByteArray("one.doc\r\ntwo.doc\r\n")
                              << QStringList{"one.doc", "two.doc"};
        QTest::newRow("lf") << QByteArray("one.doc\ntwo.doc") << QStringList{"one.doc", "two.doc"};
        QTest::newRow("lone cr joins lines") << QByteArray("one\rtwo\r") << QStringList{"onetwo"};
        QTest::newRow("blank and space lines")
            << QByteArray("\n   \n report.doc  \n\n") << QStringList{"report.doc"};
        QTest::newRow("tab stays") << QByteArray("\tx.doc\n") << QStringList{"\tx.doc"};
        QTest::newRow("no extension") << QByteArray("plain") << QStringList{"plain"};
        QTest::newRow("listed twice") << QByteArray("twice\ntwice\n") << QStringList{"twice"};
        QTest::newRow("utf-8 mark dropped")
            << QByteArray("\xef\xbb\xbfmarked.doc\n") << QStringList{"marked.doc"};
        QTest::newRow("utf-16 mark dropped")
            << utf16(QStringLiteral("a.doc\r\nb.doc")) << QStringList{"a.doc", "b.doc"};
        QTest::newRow("utf-16 name") << utf16(QStringLiteral("doc\u00e9\u4e2d.txt"))
                                     << QStringList{QStringLiteral("doc\u00e9\u4e2d.txt")};
        // The text "empty file" is an ordinary name in a list, not a marker.
        QTest::newRow("a list saying empty file")
            << QByteArray("empty file") << QStringList{"empty file"};
        // A zero-length list, or one with only blank lines, creates nothing but still runs through
        // to Done.
        QTest::newRow("length 0 makes nothing") << QByteArray() << QStringList{};
        QTest::newRow("only blank lines") << QByteArray("\r\n  \r\n") << QStringList{};
    }
    void linesAreSplitAndTrimmed()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, files);
        const RecordingHost host = runWithList(list);
        // Every row expects the same event sequence, because none of these names fails.
        QCOMPARE(host.events, QStringList({"pointer: 11", "pointer: 0", "Done."}));
        QStringList produced = producedFiles();
        // Directory order is unspecified, so both lists are sorted before comparing.
        produced.sort();
        files.sort();
        QCOMPARE(produced, files);
        for (const QString &name : files)
            QCOMPARE(read(name), QByteArray("source content"));
    }

    void fullPathsAndExistingTargets()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("out")));
        // The old target is longer than the source, so the exact comparison below catches any
        // leftover tail of the old bytes.
        write(QStringLiteral("out/old.doc"), "old content that is longer");
        // Absolute paths in the list are used as given, not joined to the current folder.
        runWithList(path(QStringLiteral("out/old.doc")).toUtf8() + "\n" +
                    path(QStringLiteral("out/new.doc")).toUtf8());
        QCOMPARE(read(QStringLiteral("out/old.doc")), QByteArray("source content"));
        QCOMPARE(read(QStringLiteral("out/new.doc")), QByteArray("source content"));
    }

    void eachFailingCopyIsReportedAndTheRunGoesOn()
    {
        write(QStringLiteral("locked.doc"), "keep me");
        // Readable only by its owner, so replacing it fails and its content must be kept.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("locked.doc")), QFile::ReadOwner));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
        // Five of the seven names fail: a missing folder, the read-only file, an existing folder,
        // and the source under two spellings. first.doc and last.doc still succeed, showing the
        // run continues past each failure.
        const RecordingHost host = runWithList("first.doc\nnofolder/x.doc\nlocked.doc\nfolder\n"
                                               "source.doc\n./source.doc\nlast.doc\n");
        QCOMPARE(host.events, QStringList({"pointer: 11", kReport154, kReport154, kReport154,
                                           kReport154, kReport154, "pointer: 0", "Done."}));
        // The pointer value is 11 at each report and is reset to 0 only after the last name.
        QCOMPARE(host.pointerWhenReported, QList<int>({11, 11, 11, 11, 11}));
        QVERIFY(host.failures[0].startsWith(QLatin1String("Cannot copy to \"nofolder/x.doc\": ")));
        QVERIFY(host.failures[1].startsWith(QLatin1String("Cannot copy to \"locked.doc\": ")));
        QCOMPARE(read(QStringLiteral("locked.doc")), QByteArray("keep me"));
        QVERIFY(QFileInfo(path(QStringLiteral("folder"))).isDir());
        QCOMPARE(read(QStringLiteral("source.doc")), QByteArray("source content"));
        QCOMPARE(read(QStringLiteral("first.doc")), QByteArray("source content"));
        QCOMPARE(read(QStringLiteral("last.doc")), QByteArray("source content"));
    }

    void nameThatCannotBeAPathFailsWithoutMangling()
    {
        // The line is "a", NUL, "b": the name cannot be a path, so it fails whole instead of being
        // cut to "a" at the NUL, and ok.doc after it is still copied.
        QByteArray list("a");
        list.append('\0');
        list.append("b\nok.doc\n");
        const RecordingHost host = runWithList(list);
        QCOMPARE(host.failures.size(), 1);
        QVERIFY(!QFile::exists(path(QStringLiteral("a"))));
        QCOMPARE(read(QStringLiteral("ok.doc")), QByteArray("source content"));
    }

    void doneFollowsARunInWhichEveryCopyFailed()
    {
        // Even when every copy fails, the sequence still ends with pointer 0 and Done.
        const RecordingHost host = runWithList("none/a\nnone/b\n");
        QCOMPARE(host.events,
                 QStringList({"pointer: 11", kReport154, kReport154, "pointer: 0", "Done."}));
    }

    // 32,768 is one past the largest signed 16-bit value, and 100,000 is well beyond it.
    void longListsHaveNoLineLimit_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("32,768") << 32768;
        QTest::newRow("100,000") << 100000;
    }
    void longListsHaveNoLineLimit()
    {
        QFETCH(int, lines);
        // Memory-backed where possible: creating this many files is slow on
        // disk, and slower still right after deleting many.
        QTemporaryDir many(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                               ? QStringLiteral("/dev/shm/kelvarro-test-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/kelvarro-test-XXXXXX"));
        QByteArray list;
        for (int i = 0; i < lines; ++i)
            list += QFile::encodeName(many.filePath(QString::number(i))) + "\r\n";
        write(QStringLiteral("list.txt"), list);
        RecordingHost host;
        const BatchSaveSummary summary = RunBatchSave(path(QStringLiteral("source.doc")),
                                                      path(QStringLiteral("list.txt")), host);
        QCOMPARE(host.events, QStringList({"pointer: 11", "pointer: 0", "Done."}));
        QCOMPARE(summary.copied, lines);
        // count() includes . and .., hence the minus 2.
        QCOMPARE(QDir(many.path()).count() - 2, uint(lines));
        QCOMPARE(fixtures::readFile(many.filePath(QString::number(lines - 1))),
                 QByteArray("source content"));
    }

    void dryRunNamesTargetsAndWritesNothing()
    {
        write(QStringLiteral("list.txt"), "a.doc\n\n b.doc \n");
        // Adds a record of each name passed to copied(), overriding RecordingHost's own copied().
        struct Host : RecordingHost {
            QStringList named;
            void copied(const QString &target) override { named << target; }
        } host;
        BatchSaveOptions options;
        options.dryRun = true;
        const BatchSaveSummary summary = RunBatchSave(
            path(QStringLiteral("source.doc")), path(QStringLiteral("list.txt")), host, options);
        // Names reach copied() trimmed and with the blank line skipped, and the summary counts
        // them as copied even though producedFiles shows nothing was written.
        QCOMPARE(host.named, QStringList({"a.doc", "b.doc"}));
        QCOMPARE(summary.copied, 2);
        QVERIFY(producedFiles().isEmpty());
    }
};

// Builds a console main() that runs each private slot above in order.
QTEST_GUILESS_MAIN(BatchSaveRunTest)
#include "BatchSaveRunTest.moc"
