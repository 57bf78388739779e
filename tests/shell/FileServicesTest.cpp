/*
 * Checks the shell's file services against a temporary folder: whether a path names an existing
 * file, how a whole file is decoded into text by its first byte, and what comes back for missing,
 * empty and unreadable files. A helper writes each fixture and ends the run if it cannot, since
 * every later comparison would then mean nothing.
 */
#include "shell/FileServices.h"

#include "shell/Failure.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FileServicesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // qFatal ends the whole run, not just the test, when a fixture cannot be written.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return path;
    }

private slots:
    void fileExistsAnswersWithoutComplaint_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow("missing file") << QStringLiteral("missing.txt") << false;
        QTest::newRow("missing folder") << QStringLiteral("nofolder/file.txt") << false;
        QTest::newRow("empty path") << QString() << false;
        // A nul inside the name must not cut it short to the existing present.txt.
        QTest::newRow("nul inside") << QStringLiteral("present.txt") + QChar(0) + "x" << false;
        QTest::newRow("existing file") << QStringLiteral("present.txt") << true;
    }
    void fileExistsAnswersWithoutComplaint()
    {
        QFETCH(QString, path);
        QFETCH(bool, expected);
        write(QStringLiteral("present.txt"), "x");
        // The empty path is passed as it is, since joining it to the folder would name the folder
        // itself, which exists.
        QCOMPARE(FileExists(path.isEmpty() ? path : m_dir.filePath(path)), expected);
    }

    // A first byte of 255 or 254 makes the rest little-endian UTF-16 with the mark kept as a
    // character; anything else is 8-bit text, which these rows expect to decode UTF-8, so an 8-bit
    // mark survives as U+FEFF.
    void readWholeFileDecodesByFirstByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf-16 with mark kept")
            << QByteArray("\xff\xfe\x41\x00\x42\x00", 6) << QStringLiteral("\uFEFFAB");
        // The bytes FE FF 00 41 are not swapped: the pairs read low byte first give U+FFFE and
        // U+4100.
        QTest::newRow("254 first, no byte swap")
            << QByteArray("\xfe\xff\x00\x41", 4) << QStringLiteral("\uFFFE\u4100");
        QTest::newRow("odd final byte dropped")
            << QByteArray("\xff\xfe\x41\x00\x42", 5) << QStringLiteral("\uFEFFA");
        QTest::newRow("ansi") << QByteArray("abc") << QStringLiteral("abc");
        // Any text starting with 255 is taken as UTF-16: FF then 'a' pair into the single unit
        // 0x61FF.
        QTest::newRow("ansi text beginning with 255 is read as utf-16") << QByteArray("\xff"
                                                                                      "a",
                                                                                      2)
                                                                        << QString(QChar(0x61ff));
        QTest::newRow("utf-8 mark is just ansi")
            << QByteArray("\xef\xbb\xbfhi") << QStringLiteral("\uFEFFhi");
        QTest::newRow("utf-8 text") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
        QTest::newRow("line ends untouched")
            << QByteArray("a\r\nb\nc\rd") << QStringLiteral("a\r\nb\nc\rd");
        QTest::newRow("utf-16 line ends untouched")
            << QByteArray("\xff\xfe\x0d\x00\x0a\x00", 6) << QStringLiteral("\uFEFF\r\n");
    }
    void readWholeFileDecodesByFirstByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ReadWholeFile(write(QStringLiteral("list.txt"), bytes)), expected);
    }

    // A missing file gives an empty string while an empty file gives the literal "empty file", so
    // callers can tell the two apart.
    void readWholeFileSentinels()
    {
        QCOMPARE(ReadWholeFile(m_dir.filePath(QStringLiteral("missing.txt"))), QString());
        QCOMPARE(ReadWholeFile(write(QStringLiteral("empty.txt"), QByteArray())),
                 QStringLiteral("empty file"));
    }

    // FileExists is true for a folder, yet reading it throws Failure instead of returning either
    // sentinel.
    void readWholeFileFailureReachesTheCaller()
    {
        // A folder can be dated but not read as a file.
        QVERIFY(FileExists(m_dir.path()));
        QVERIFY_THROWS_EXCEPTION(Failure, ReadWholeFile(m_dir.path()));
    }
};

QTEST_GUILESS_MAIN(FileServicesTest)
#include "FileServicesTest.moc"
