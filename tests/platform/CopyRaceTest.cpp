// Another user changing the folders of a target while root copies to it.
// Whatever they do, no file may change owner, nothing may be written but
// the file a path led to when it was opened, and no scratch file may stay.
#include "base/Failure.h"
#include "platform/FileCopier.h"
#include "support/FileFixtures.h"

#include <QTest>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixtures;

namespace {

constexpr uid_t Nobody = 65534;

bool giveToNobody(const QString &path)
{
    return ::lchown(path8(path).constData(), Nobody, Nobody) == 0;
}

// Swaps two names in `folder` as fast as it can, as nobody, until killed.
pid_t startSwapping(const QString &folder, const char *a, const char *b)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
        ::_exit(2);
    const int dir = ::open(path8(folder).constData(), O_PATH | O_DIRECTORY);
    for (;;)
        ::renameat2(dir, a, dir, b, RENAME_EXCHANGE);
}

// Every entry below `dir`: "path owner mode".
QStringList owners(const QString &dir)
{
    return describeTree(dir, [](const QString &path, const struct stat &st) {
        return QStringLiteral("%1 %2 %3").arg(path).arg(st.st_uid).arg(st.st_mode, 0, 8);
    });
}

} // namespace

class CopyRaceTest : public QObject {
    Q_OBJECT

    TempFolder m_dir{tmpfsTemplate()}; // a flush there costs nothing
    QString m_source, m_secret;

private slots:
    void init()
    {
        if (::geteuid() != 0)
            QSKIP("needs root: the race is another user's against root");
        m_dir.clear();
        QCOMPARE(::chmod(path8(m_dir.path()).constData(), 0755), 0);
        m_source = m_dir.write("source", "the source");
        QCOMPARE(::chmod(path8(m_dir.mkdir("root")).constData(), 0700), 0);
        m_secret = m_dir.write("root/secret", "root only", 0600);
        QVERIFY(giveToNobody(m_dir.mkdir("user")));
    }

    void racingUserGainsNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("swapA");
        QTest::addColumn<QByteArray>("swapB");
        QTest::newRow("a link swapped between the user's file and root's")
            << "user/t" << QByteArray("t") << QByteArray("u");
        QTest::newRow("a folder swapped between the user's and root's")
            << "user/d/secret" << QByteArray("d") << QByteArray("e");
    }
    void racingUserGainsNothing()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, swapA);
        QFETCH(QByteArray, swapB);
        const QString user = m_dir.at("user");
        QVERIFY(giveToNobody(m_dir.write("user/mine", "the user's", 0644)));
        QVERIFY(giveToNobody(m_dir.mkdir("user/d")));
        QVERIFY(giveToNobody(m_dir.write("user/d/secret", "the user's", 0644)));
        for (const auto &[link, to] :
             {std::pair{"user/t", "mine"}, {"user/u", "../root/secret"}, {"user/e", "../root"}}) {
            m_dir.link(to, link);
            QVERIFY(giveToNobody(m_dir.at(link)));
        }
        const QStringList rootBefore = owners(m_dir.at("root"));

        const pid_t swapper = startSwapping(user, swapA.constData(), swapB.constData());
        FileCopier copier(m_source);
        for (int run = 0; run < 20; ++run) {
            for (int copy = 0; copy < 50; ++copy) {
                try {
                    copier.copyTo(m_dir.at(target));
                } catch (const Failure &) {
                    // Losing a race is allowed; gaining from it is not.
                }
            }
        }
        ::kill(swapper, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(swapper, &status, 0), swapper);
        QVERIFY(WIFSIGNALED(status)); // it raced until the end

        QCOMPARE(owners(m_dir.at("root")), rootBefore);
        for (const QString &entry : owners(user))
            QVERIFY2(entry.contains(QStringLiteral(" %1 ").arg(Nobody)), qPrintable(entry));
        for (const QString &entry : owners(m_dir.path()))
            QVERIFY2(!entry.contains(FileCopier::scratchPrefix()), qPrintable(entry));
        const QByteArray secret = readFile(m_secret);
        QVERIFY2(secret == "root only" || secret == "the source", secret.constData());
    }

    // As the kernel's rule for shared sticky folders would have it, even where
    // the system leaves the rule off: root does not follow another user's link
    // in /tmp and the like.
    void anotherUsersLinkInAStickyFolderIsNotFollowed()
    {
        const QString shared = m_dir.mkdir("shared");
        QCOMPARE(::chmod(path8(shared).constData(), 01777), 0);
        m_dir.link(m_secret, "shared/trap");
        QVERIFY(giveToNobody(m_dir.at("shared/trap")));
        try {
            FileCopier(m_source).copyTo(m_dir.at("shared/trap"));
            QFAIL("copied through another user's link");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains("another user"),
                     qPrintable(failure.description()));
        }
        QCOMPARE(readFile(m_secret), QByteArray("root only"));
        // Our own link there is followed.
        m_dir.link(m_dir.write("mine", "old"), "shared/own");
        FileCopier(m_source).copyTo(m_dir.at("shared/own"));
        QCOMPARE(m_dir.read("mine"), QByteArray("the source"));
    }
};

QTEST_GUILESS_MAIN(CopyRaceTest)
#include "CopyRaceTest.moc"
