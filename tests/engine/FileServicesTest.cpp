#include "engine/FileServices.h"

#include "base/Failure.h"
#include "support/Ansi.h"
#include "support/FileFixtures.h"

#include <QTest>

class FileServicesTest : public QObject {
    Q_OBJECT

    fixtures::TempFolder m_dir;

private slots:
    void fileExistsAnswersWithoutComplaint_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow("missing file") << QStringLiteral("missing.txt") << false;
        QTest::newRow("missing folder") << QStringLiteral("nofolder/file.txt") << false;
        QTest::newRow("empty path") << QString() << false;
        QTest::newRow("nul inside") << QStringLiteral("present.txt") + QChar(0) + "x" << false;
        QTest::newRow("existing file") << QStringLiteral("present.txt") << true;
        QTest::newRow("folder, which can be dated") << QStringLiteral(".") << true;
    }
    void fileExistsAnswersWithoutComplaint()
    {
        QFETCH(QString, path);
        QFETCH(bool, expected);
        m_dir.write("present.txt", "x");
        QCOMPARE(FileExists(path.isEmpty() ? path : m_dir.at(path)), expected);
    }

    void readWholeFileDecodesByFirstByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf-16 with mark kept")
            << QByteArray("\xff\xfe\x41\x00\x42\x00", 6) << QStringLiteral("\uFEFFAB");
        QTest::newRow("254 first, no byte swap")
            << QByteArray("\xfe\xff\x00\x41", 4) << QStringLiteral("\uFFFE\u4100");
        QTest::newRow("odd final byte dropped")
            << QByteArray("\xff\xfe\x41\x00\x42", 5) << QStringLiteral("\uFEFFA");
        QTest::newRow("ansi") << QByteArray("abc") << QStringLiteral("abc");
        QTest::newRow("ansi text beginning with 255 is read as utf-16") << QByteArray("\xff"
                                                                                      "a",
                                                                                      2)
                                                                        << QString(QChar(0x61ff));
        QTest::newRow("utf-8 mark kept")
            << QByteArray("\xef\xbb\xbfhi") << QStringLiteral("\uFEFFhi");
        QTest::newRow("utf-8 marked text is utf-8 in any code page")
            << QByteArray("\xef\xbb\xbf"
                          "caf\xc3\xa9")
            << QStringLiteral("\uFEFFcafé");
        const QByteArray unmarked("caf\xc3\xa9 na\xefve");
        QTest::newRow("unmarked text is in the code page") << unmarked << ansi::decode(unmarked);
        QTest::newRow("line ends untouched")
            << QByteArray("a\r\nb\nc\rd") << QStringLiteral("a\r\nb\nc\rd");
        QTest::newRow("utf-16 line ends untouched")
            << QByteArray("\xff\xfe\x0d\x00\x0a\x00", 6) << QStringLiteral("\uFEFF\r\n");
        QTest::newRow("length 0 reads as a sentinel")
            << QByteArray() << QStringLiteral("empty file");
    }
    void readWholeFileDecodesByFirstByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ReadWholeFile(m_dir.write("list.txt", bytes)), expected);
    }

    void missingFileReadsAsNothingButAnUnreadableOneFails()
    {
        QCOMPARE(ReadWholeFile(m_dir.at("missing.txt")), QString());
        // A folder can be dated but not read as a file.
        QVERIFY_THROWS_EXCEPTION(Failure, ReadWholeFile(m_dir.path()));
    }
};

QTEST_GUILESS_MAIN(FileServicesTest)
#include "FileServicesTest.moc"
