/*
 * Tests RunBatchSave, which copies a source file to every name in a list file, by running it
 * inside a temporary folder that is also the current folder and recording each callback it makes
 * through a BatchSaveHost subclass. Each test writes the list, runs, then compares the recorded
 * events, failure texts and targets with expected ones and checks which files appeared and what
 * they hold. Data-driven slots cover the input checks and their order, list decoding and line
 * splitting, long lists and dry runs; init empties the folder before every row, so no row sees
 * another's files.
 */
#include "engine/BatchSaveRun.h"

#include "support/FileFixtures.h"
#include "support/TestData.h"

#include <QTest>

using namespace fixtures;

namespace {

// Records what a run says to its user, as one line per event.
struct RecordingHost : BatchSaveHost {
    // The ordered log that tests compare with runEvents; failures and failedTargets grow together,
    // one entry per failed step, so index i of each describes the same failure.
    QStringList events;
    QStringList failures, failedTargets;
    QStringList copiedNames;
    BatchSaveSummary summary;

    void checkFailed(BatchSaveCheck check) override
    {
        // The message text is logged, so a test learns which check fired from the single event it
        // expects.
        events << "check: " + BatchSaveCheckMessage(check);
    }
    void started() override { events << QStringLiteral("started"); }
    void failed(BatchSaveStep step, const QString &target, const QString &description) override
    {
        failures << description;
        failedTargets << target;
        // A failed copy logs the same words runEvents uses; any other step is logged by its
        // number, so an unexpected step shows up as a mismatch.
        events << (step == BatchSaveStep::Copy ? QStringLiteral("copy failed")
                                               : QStringLiteral("step %1 failed").arg(int(step)));
    }
    void finished() override { events << QStringLiteral("Done."); }
    // Kept out of events, so runEvents has only the start, the failures and the end.
    void copied(const QString &target) override { copiedNames << target; }
};

// The events of a run that passed its checks with `reports` failing copies.
QStringList runEvents(qsizetype reports)
{
    // For example, runEvents(2) is started, copy failed, copy failed, Done.
    return QStringList{"started"} + QStringList(reports, "copy failed") + QStringList{"Done."};
}

} // namespace

class BatchSaveRunTest : public QObject {
    Q_OBJECT

    TempFolder m_dir; // also the current folder, where bare names land

    // The source is always the source.doc written by init; the list is rewritten each call, and
    // the run's summary travels back inside the returned host.
    RecordingHost runWithList(const QByteArray &list, const BatchSaveOptions &options = {})
    {
        RecordingHost host;
        host.summary =
            RunBatchSave(m_dir.at("source.doc"), m_dir.write("list.txt", list), host, options);
        return host;
    }
    QStringList producedFiles() const
    {
        // Hidden and System are included so dotfiles and special files a run creates are counted
        // too; removing the two inputs leaves only what the run produced.
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral("source.doc"));
        names.removeAll(QStringLiteral("list.txt"));
        return names;
    }

private slots:
    // Set once for the whole case, so bare names in a list resolve inside the temporary folder.
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }
    void init()
    {
        m_dir.clear();
        m_dir.write("source.doc", "source content");
    }

    void checksRunInOrderWithTheirMessages_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("message");
        const QString src = "source.doc", lst = "list.txt";
        const QString noSource = "You forgot to input file to copy and rename.";
        const QString noList = "You forgot to input text file to use.";
        const QString sourceMissing = "File to copy and rename not found.";
        const QString listMissing = "Text file to use not found.";
        // The rows fix the order of the checks: a blank source is reported before a blank list,
        // and a blank list before a missing source, as "source missing, list empty" expects noList
        // rather than sourceMissing.
        QTest::newRow("both empty") << ""
                                    << "" << noSource;
        QTest::newRow("source only spaces") << "   " << lst << noSource;
        QTest::newRow("list empty") << src << "" << noList;
        QTest::newRow("list only spaces") << src << "  " << noList;
        QTest::newRow("source missing, list empty") << "nothing.doc"
                                                    << "" << noList;
        QTest::newRow("source missing") << "nothing.doc" << lst << sourceMissing;
        // The source name is not trimmed, so " source.doc" names a file that does not exist.
        QTest::newRow("leading space before the source") << " " + src << lst << sourceMissing;
        QTest::newRow("source is a folder") << "folder" << lst << sourceMissing;
        QTest::newRow("source is hidden") << ".hidden" << lst << sourceMissing;
        QTest::newRow("list missing") << src << "nothing.txt" << listMissing;
        QTest::newRow("list is a folder") << src << "folder" << listMissing;
        QTest::newRow("list is hidden") << src << ".hidden" << listMissing;
#ifdef Q_OS_WIN
        QTest::newRow("list is a device") << src << "NUL" << listMissing;
#else
        QTest::newRow("list is a fifo") << src << "pipe" << listMissing;
        QTest::newRow("list is a device") << src << "/dev/zero" << listMissing;
#endif
    }
    void checksRunInOrderWithTheirMessages()
    {
        QFETCH(QString, source);
        QFETCH(QString, list);
        QFETCH(QString, message);
        // The list, the hidden file, the folder and the fifo exist for every row, so each row
        // fails only on the property it names.
        m_dir.write("list.txt", "target.doc\n");
        m_dir.write(".hidden", "target.doc\n");
        m_dir.hide(".hidden");
        m_dir.mkdir("folder");
#ifndef Q_OS_WIN
        m_dir.fifo("pipe");
#endif
        RecordingHost host;
        // A failed check must be the only event: no started, no Done, and no copy made.
        QVERIFY(!RunBatchSave(source, list, host).checksPassed);
        QCOMPARE(host.events, QStringList{"check: " + message});
        QVERIFY(!QFile::exists(m_dir.at("target.doc")));
    }

    void wildcardPathsPassTheChecks()
    {
        m_dir.write("list.txt", "target.doc\n");
        RecordingHost host;
        // "sou*.d?c" passes the source check although no file has that literal name, so the
        // existence check accepts a pattern that matches one.
        QVERIFY(RunBatchSave("sou*.d?c", "lis?.txt", host).checksPassed);
        // The list is read by its literal name, which does not exist: no names.
        QCOMPARE(host.events, runEvents(0));
        // The host is reused, so failures holds this run's failures plus the first run's, which
        // had none.
        QVERIFY(RunBatchSave("sou*.d?c", "list.txt", host).checksPassed);
        // The copy itself takes the path literally, so it fails for the one name.
        QCOMPARE(host.failures.size(), 1);
        QVERIFY(host.failures[0].startsWith("Cannot copy to \"target.doc\": "));
    }

    // Every name is tried in order; a failing one is reported with the text
    // the copy gave, and the run goes on.
    void listNamesAreCopiedInTurn_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("failing");
        const auto row = [](const char *name, const QByteArray &list, const QStringList &files,
                            const QStringList &failing = {}) {
            QTest::newRow(name) << list << files << failing;
        };
        row("crlf", "one.doc\r\ntwo.doc\r\n", {"one.doc", "two.doc"});
        row("lf", "one.doc\ntwo.doc", {"one.doc", "two.doc"});
        // A lone CR is dropped rather than ending a line: "one\rtwo\r" gives the single name
        // onetwo.
        row("lone cr joins lines", "one\rtwo\r", {"onetwo"});
        row("blank and space lines", "\n   \n report.doc  \n\n", {"report.doc"});
#ifdef Q_OS_WIN
        row("tab stays, and Windows refuses it", "\tx.doc\n", {}, {"\tx.doc"});
#else
        row("tab stays", "\tx.doc\n", {"\tx.doc"});
#endif
        row("no extension", "plain", {"plain"});
        // Two identical names give one file and no failure, so the second copy replaces the first.
        row("listed twice", "twice\ntwice\n", {"twice"});
        row("utf-8 mark dropped", "\xef\xbb\xbfmarked.doc\n", {"marked.doc"});
        row("utf-8 marked list is utf-8 in any code page",
            "\xef\xbb\xbf"
            "caf\xc3\xa9.doc",
            {"caf\u00e9.doc"});
        row("unmarked utf-8 list is utf-8 in any code page", "M\xc3\xbcller.doc\nplain.doc",
            {"M\u00fcller.doc", "plain.doc"});
        row("utf-16 mark dropped", testdata::utf16le(u"a.doc\r\nb.doc"), {"a.doc", "b.doc"});
        row("utf-16 name", testdata::utf16le(u"doc\u00e9\u4e2d.txt"), {"doc\u00e9\u4e2d.txt"});
        row("utf-16 big-endian mark dropped",
            QByteArray("\xfe\xff\0a\0.\0d\0o\0c\0\r\0\n\0\xe9\0b", 20), {"a.doc", "\u00e9b"});
        // Five bytes: the mark, x as two bytes, then a single byte that cannot form a unit and is
        // ignored.
        row("utf-16 big-endian odd last byte dropped", QByteArray("\xfe\xff\0x\0", 5), {"x"});
        row("a list saying empty file", "empty file", {"empty file"});
        row("length 0 makes nothing", "", {});
        row("only blank lines", "\r\n  \r\n", {});
        row("full path", m_dir.at("full.doc").toUtf8(), {"full.doc"});
        // nofolder/x.doc fails because its folder does not exist, and copying onto source.doc
        // fails; the names after each failure are still copied.
        row("failures do not stop the run", "first.doc\nnofolder/x.doc\nsource.doc\nlast.doc\n",
            {"first.doc", "last.doc"}, {"nofolder/x.doc", "source.doc"});
        // The NUL stays inside the reported target; the test spells it as \0 before comparing.
        row("a name that cannot be a path is not mangled", QByteArray("a\0b\nok.doc\n", 11),
            {"ok.doc"}, {"a\\0b"});
        row("every copy failing", "none/a\nnone/b\n", {}, {"none/a", "none/b"});
    }
    void listNamesAreCopiedInTurn()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, files);
        QFETCH(QStringList, failing);
        const RecordingHost host = runWithList(list);
        QCOMPARE(host.events, runEvents(failing.size()));
        QStringList targets = host.failedTargets; // as the descriptions show them
        // Replaces each NUL with the two characters backslash and 0, so a target holding NUL can
        // equal its row text.
        QCOMPARE(targets.replaceInStrings(QChar(0), QStringLiteral("\\0")), failing);
        for (qsizetype i = 0; i < failing.size(); ++i)
            QVERIFY2(host.failures[i].startsWith("Cannot copy to \"" + failing[i] + "\": "),
                     qPrintable(host.failures[i]));
        QStringList produced = producedFiles();
        produced.sort();
        files.sort();
        QCOMPARE(produced, files);
        // Every produced file and the untouched source must hold exactly the source's bytes.
        for (const QString &name : files + QStringList{"source.doc"})
            QCOMPARE(m_dir.read(name), QByteArray("source content"));
    }

    void longListsHaveNoLineLimit_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("32,768") << 32768;
        QTest::newRow("100,000") << 100000;
    }
    void longListsHaveNoLineLimit()
    {
        if (qEnvironmentVariableIntValue("KELVARRO_SKIP_LONG_LISTS"))
            QSKIP("KELVARRO_SKIP_LONG_LISTS=1: tens of thousands of copies, too slow under Wine");
        QFETCH(int, lines);
        // Memory-backed where possible: creating this many files is slow on
        // disk, and slower still right after deleting many.
        TempFolder many(tmpfsTemplate());
        QByteArray list;
        for (int i = 0; i < lines; ++i)
            list += path8(many.at(QString::number(i))) + "\r\n";
        const RecordingHost host = runWithList(list);
        QCOMPARE(host.events, runEvents(0));
        QCOMPARE(host.summary.copied, lines);
        // The entry count includes . and .., hence the 2 subtracted.
        QCOMPARE(QDir(many.path()).count() - 2, uint(lines));
        QCOMPARE(many.read(QString::number(lines - 1)), QByteArray("source content"));
    }

    void dryRunNamesTargetsAndWritesNothing()
    {
        BatchSaveOptions options;
        options.dryRun = true;
        // The blank line is skipped and " b.doc " is trimmed, so exactly two targets are reported
        // and counted while no file is written.
        const RecordingHost host = runWithList("a.doc\n\n b.doc \n", options);
        QCOMPARE(host.copiedNames, QStringList({"a.doc", "b.doc"}));
        QCOMPARE(host.summary.copied, 2);
        QVERIFY(producedFiles().isEmpty());
    }
};

QTEST_GUILESS_MAIN(BatchSaveRunTest)
#include "BatchSaveRunTest.moc"
