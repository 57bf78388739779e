/*
 * Checks SkinSheetProblem, which returns an empty string for a style sheet it accepts and
 * otherwise "line N: " followed by what is wrong. The accepted rows cover braces hidden in strings
 * and comments, escaped quotes and empty blocks. Each refused row holds one fault and the line it
 * is reported on.
 */
#include "ui/shell/SkinSheetCheck.h"

#include <QTest>

class SkinSheetCheckTest : public QObject {
    Q_OBJECT

private slots:
    void acceptsStyleSheets_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("empty") << "";
        QTest::newRow("only a comment") << "/* nothing yet */\n";
        QTest::newRow("one rule") << "QGroupBox { color: red; }";
        QTest::newRow("several rules over lines") << "QLineEdit {\n border: 1px solid;\n}\n"
                                                     "#Form1 QGroupBox::title { left: 4px; }\n";
        QTest::newRow("brace inside a string") << "QLabel[text=\"{\"] { color: blue; }";
        QTest::newRow("brace inside a comment") << "/* } { */ QLabel { color: blue; }";
        QTest::newRow("escaped quote in a string") << "QLabel[text='it\\'s'] { color: blue; }";
        QTest::newRow("empty block") << "QLabel {}";
        QTest::newRow("comment inside a block") << "QLabel { /* } */ color: blue; }";
    }
    void acceptsStyleSheets()
    {
        QFETCH(QString, sheet);
        QCOMPARE(SkinSheetProblem(sheet), QString());
    }

    void namesWhatIsWrongAndWhere_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("problem");
        QTest::newRow("block not closed") << "QLabel { color: red; }\nQGroupBox {\n color: red;\n"
                                          << "line 2: a block that is not closed";
        QTest::newRow("stray closing brace") << "QLabel { }\n}"
                                             << "line 2: a closing brace "
                                                "without a block";
        QTest::newRow("nested block") << "QLabel { QFrame { } }"
                                      << "line 1: a block inside a block";
        QTest::newRow("block without selector") << "\n{ color: red; }"
                                                << "line 2: a block without a selector";
        QTest::newRow("selector without block") << "QLabel { }\nQFrame"
                                                << "line 2: a selector without a block";
        QTest::newRow("plain text") << "this is not a skin"
                                    << "line 1: a selector without a "
                                       "block";
        // An unclosed comment is reported on the line where it opens, even with blank lines after
        // it.
        QTest::newRow("comment not closed") << "QLabel { }\n/* open\n\n"
                                            << "line 2: a comment that is not closed";
        QTest::newRow("string not closed at end") << "QLabel[text=\"x] {}"
                                                  << "line 1: a string that is not closed";
        QTest::newRow("string running over a line") << "QLabel[text=\"x\n\"] {}"
                                                    << "line 1: a string that is not closed";
        QTest::newRow("NUL character")
            << QStringLiteral("QLabel { }\n") + QChar(0) << "line 2: a NUL character";
    }
    void namesWhatIsWrongAndWhere()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, problem);
        QCOMPARE(SkinSheetProblem(sheet), problem);
    }
};

QTEST_GUILESS_MAIN(SkinSheetCheckTest)
#include "SkinSheetCheckTest.moc"
