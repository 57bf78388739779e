#include "support/FileFixtures.h"
#include "support/TestData.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTest>
#include <csignal>
#include <cstring>
#include <memory>
#include <unistd.h>

using namespace fixtures;

// Kills the built kelvarro-batch with SIGKILL in the middle of a large run,
// at several points, and checks what a killed run may leave: every target
// holds its old content, the source's, or (if it was new) nothing; anything
// else is a scratch file known by its name. A later run over the leftovers
// then finishes the job.
namespace {

constexpr int TargetCount = 160;
constexpr qsizetype SourceSize = 2 * 1024 * 1024 + 4099; // no whole number of blocks
constexpr int AttemptsPerKillPoint = 4;

struct Target {
    QString name;
    bool existed = false;
    QByteArray old; // the content before the run, when it existed
};

// When to kill: once at least `newTargets` new targets have their names and,
// with `scratch`, while a scratch file is there (a replacement half done).
struct KillPoint {
    const char *what;
    int newTargets;
    bool scratch;
};

const KillPoint killPoints[] = {
    {"at the first new target", 1, false},
    {"while the first replacement is written", 0, true},
    {"a quarter in, during a replacement", TargetCount / 8, true},
    {"half way", TargetCount / 4, false},
    {"near the end, during a replacement", TargetCount * 2 / 5, true},
};

const QRegularExpression scratchName(QStringLiteral("^\\.kelvarro-scratch-[A-Za-z0-9]{6}$"));

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// True when the file at `path` holds exactly `expected`. Mapped, not read:
// the test compares some gigabytes in all.
bool holds(const QString &path, const QByteArray &expected)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != expected.size())
        return false;
    if (expected.isEmpty())
        return true;
    const uchar *bytes = file.map(0, expected.size());
    return bytes && std::memcmp(bytes, expected.constData(), size_t(expected.size())) == 0;
}

} // namespace

class BatchKillTest : public QObject {
    Q_OBJECT

    QString m_program;
    std::unique_ptr<TempFolder> m_dir;
    QByteArray m_source;
    QList<Target> m_targets;
    QByteArray m_list;

    // Memory-backed when there is room: quick, and no wear on a disk.
    static QString folderTemplate()
    {
        const QStorageInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isValid() && shm.bytesAvailable() > (qint64(2) << 30))
            return QStringLiteral("/dev/shm/kelvarro-kill-XXXXXX");
        return QDir::tempPath() + QStringLiteral("/kelvarro-kill-XXXXXX");
    }

    QStringList entries() const
    {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // The folder as before a run: the source, the list, the older targets.
    void prepare()
    {
        m_dir->clear();
        m_dir->write("source.bin", m_source);
        m_dir->write("list.txt", m_list);
        for (const Target &target : std::as_const(m_targets))
            if (target.existed)
                m_dir->write(target.name, target.old);
    }

    // Starts the program and kills it at `point`. True when it was killed;
    // false when it ended first (then it must have ended well).
    bool runAndKill(const KillPoint &point, QString *seen)
    {
        QProcess process;
        process.setWorkingDirectory(m_dir->path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(m_program, {"--quiet", "source.bin", "list.txt"});
        if (!process.waitForStarted(60000))
            return false;
        const QDir dir(m_dir->path());
        QStringList newNames;
        for (const Target &target : std::as_const(m_targets))
            if (!target.existed)
                newNames << target.name;
        for (;;) {
            const QStringList names =
                dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            int made = 0;
            bool scratch = false;
            for (const QString &name : names) {
                if (name.startsWith(QLatin1String(".kelvarro-scratch-")))
                    scratch = true;
                else if (newNames.contains(name))
                    ++made;
            }
            const bool working = scratch || made > 0;
            if (working && made >= point.newTargets && (scratch || !point.scratch)) {
                ::kill(pid_t(process.processId()), SIGKILL);
                *seen = QStringLiteral("%1 new targets named%2")
                            .arg(made)
                            .arg(scratch ? ", a scratch file" : "");
                break;
            }
            // Ended by itself before the kill point: nothing to kill.
            if (process.state() == QProcess::NotRunning || process.waitForFinished(0))
                break;
            ::usleep(100);
        }
        process.waitForFinished(60000);
        if (process.exitStatus() == QProcess::CrashExit)
            return true;
        const QByteArray output = process.readAll();
        QTest::qVerify(process.exitCode() == 0, "exit code 0", output.constData(), __FILE__,
                       __LINE__);
        return false;
    }

    // What a killed run may leave. Returns the leftovers, by name, with a
    // digest of their content; fails the test on anything else.
    QHash<QString, QByteArray> checkAfterKill(const QString &round)
    {
        QHash<QString, QByteArray> leftovers;
        QSet<QString> known{QStringLiteral("source.bin"), QStringLiteral("list.txt")};
        int done = 0;
        for (const Target &target : std::as_const(m_targets)) {
            known.insert(target.name);
            const QString path = m_dir->at(target.name);
            const QString what = round + ": " + target.name;
            if (!QFileInfo::exists(path)) {
                if (!target.existed)
                    continue;
                QTest::qFail(qPrintable(what + " is gone"), __FILE__, __LINE__);
                return {};
            }
            if (holds(path, m_source)) {
                ++done;
                continue;
            }
            if (target.existed && holds(path, target.old))
                continue;
            QTest::qFail(qPrintable(QStringLiteral("%1 holds %2 bytes that are neither the "
                                                   "source's nor its old content")
                                        .arg(what)
                                        .arg(QFileInfo(path).size())),
                         __FILE__, __LINE__);
            return {};
        }
        for (const QString &name : entries()) {
            if (known.contains(name))
                continue;
            const QFileInfo info(m_dir->at(name));
            if (!scratchName.match(name).hasMatch() || !info.isFile() || info.isSymLink()) {
                QTest::qFail(qPrintable(round + ": unexpected leftover " + name), __FILE__,
                             __LINE__);
                return {};
            }
            leftovers.insert(name, digest(readFile(info.filePath())));
        }
        if (!holds(m_dir->at("source.bin"), m_source))
            QTest::qFail(qPrintable(round + ": the source changed"), __FILE__, __LINE__);
        qInfo("%s: %d of %d targets done, %lld scratch files left", qPrintable(round), done,
              TargetCount, static_cast<long long>(leftovers.size()));
        return leftovers;
    }

private slots:
    void initTestCase()
    {
        m_program = qEnvironmentVariable("KELVARRO_BIN_DIR") + QStringLiteral("/kelvarro-batch");
        QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
        m_dir = std::make_unique<TempFolder>(folderTemplate());
        QVERIFY(m_dir->isValid());

        m_source = testdata::randomBytes(SourceSize, 1);
        // Every other target exists beforehand, with old content of many
        // sizes: none, a little, just under, at and over the source's size.
        const qsizetype oldSizes[] = {0,
                                      1,
                                      4096,
                                      65537,
                                      300000,
                                      SourceSize - 1,
                                      SourceSize,
                                      SourceSize + 1,
                                      SourceSize * 3 / 2};
        for (int i = 0; i < TargetCount; ++i) {
            Target target;
            target.name = i % 5 == 3 ? QStringLiteral("Kopie %1 \u00e4\u4e2d.dat").arg(i)
                                     : QStringLiteral("copy-%1.dat").arg(i, 3, 10, QChar('0'));
            target.existed = i % 2 == 0;
            if (target.existed) {
                const qsizetype size = oldSizes[(i / 2) % std::size(oldSizes)];
                target.old = testdata::randomBytes(size, quint64(1000 + i));
            }
            m_targets << target;
            m_list += target.name.toUtf8() + (i % 3 ? "\n" : "\r\n");
        }
    }

    void killedRunsLeaveOldOrWholeFilesAndALaterRunFinishes()
    {
        int kills = 0;
        for (const KillPoint &point : killPoints) {
            for (int attempt = 1; attempt <= AttemptsPerKillPoint; ++attempt) {
                prepare();
                QString seen;
                const bool killed = runAndKill(point, &seen);
                const QString round =
                    QStringLiteral("kill %1, attempt %2 (%3)")
                        .arg(QLatin1String(point.what))
                        .arg(attempt)
                        .arg(killed ? "killed with " + seen : QStringLiteral("it ended first"));
                const QHash<QString, QByteArray> leftovers = checkAfterKill(round);
                if (QTest::currentTestFailed())
                    return;

                // The next run, with whatever the killed one left in place.
                QProcess process;
                process.setWorkingDirectory(m_dir->path());
                process.start(m_program, {"source.bin", "list.txt"});
                QVERIFY(process.waitForFinished(120000));
                QCOMPARE(process.exitStatus(), QProcess::NormalExit);
                QCOMPARE(process.readAllStandardError(), QByteArray());
                QCOMPARE(process.readAllStandardOutput(),
                         QStringLiteral("Done. %1 copied, 0 failed.\n").arg(TargetCount).toUtf8());
                QCOMPARE(process.exitCode(), 0);
                for (const Target &target : std::as_const(m_targets))
                    QVERIFY2(holds(m_dir->at(target.name), m_source),
                             qPrintable(round + ", run again: " + target.name));
                // The leftovers are neither taken for targets nor touched.
                QStringList expected{QStringLiteral("source.bin"), QStringLiteral("list.txt")};
                for (const Target &target : std::as_const(m_targets))
                    expected << target.name;
                expected += leftovers.keys();
                expected.sort();
                QStringList after = entries();
                after.sort();
                QCOMPARE(after, expected);
                for (auto it = leftovers.cbegin(); it != leftovers.cend(); ++it)
                    QVERIFY2(digest(m_dir->read(it.key())) == it.value(), qPrintable(it.key()));

                if (killed) {
                    ++kills;
                    break;
                }
            }
        }
        qInfo("%d of %d kill points reached", kills, int(std::size(killPoints)));
        if (kills == 0)
            QSKIP("every run ended before it could be killed: nothing was tested mid-run");
    }

    void cleanupTestCase() { m_dir.reset(); }
};

QTEST_GUILESS_MAIN(BatchKillTest)
#include "BatchKillTest.moc"
