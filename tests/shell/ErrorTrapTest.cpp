#include "shell/ErrorTrap.h"

#include "kelvarro_config.h"
#include "shell/MessageBoxes.h"

#include <QTest>

namespace {

// Keeps every box asked for and answers Ok, as if the user had dismissed it.
struct RecordingBoxes : MessageBoxes {
    struct Box {
        QString prompt;
        int style;
        QString title;
    };
    QList<Box> shown;
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        shown.append({prompt, style, title});
        return Ok;
    }
};

// Throws the project's Failure as a failing step would; noreturn lets a lambda declared to return
// bool end without a return.
[[noreturn]] void failWith(const char *text)
{
    throw Failure(QString::fromLatin1(text));
}

} // namespace

class ErrorTrapTest : public QObject {
    Q_OBJECT

private slots:
    // After the description comes CRLF, after the location "at line" and the number, then a lone
    // CR before the request; the CR-only break is part of the expected text.
    void messageLaysOutDescriptionLocationLineAndRequest()
    {
        QCOMPARE(ErrorReportMessage(QStringLiteral("File not found"),
                                    QStringLiteral("in Kelvarro11/7/2013.Form1.PushButton1_Click "),
                                    106),
                 QStringLiteral("File not found\r\nin Kelvarro11/7/2013.Form1.PushButton1_Click at "
                                "line 106\r\rPlease email screenshot of this message to ") +
                     QStringLiteral(KELVARRO_SUPPORT_EMAIL));
    }

    void boxIsTitledApplicationErrorWithTheExclamationIcon()
    {
        RecordingBoxes boxes;
        MessageBoxFailureReporter reporter(boxes);
        ErrorTrap trap(QStringLiteral("PushButton6_Click"), reporter);
        QCOMPARE(trap.location(), QStringLiteral("in Kelvarro11/7/2013.Form1.PushButton6_Click "));
        trap.step(100, [] { failWith("Bad file name"); });
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Application Error"));
        QCOMPARE(boxes.shown[0].style, 48);
        QCOMPARE(boxes.shown[0].prompt,
                 ErrorReportMessage(QStringLiteral("Bad file name"), trap.location(), 100));
    }

    // A throw stops its step at once, so "after throw" never runs, yet later steps still run; step
    // returns false for a failed step, and each failure gets its own box with its own line.
    void failedStepIsReportedOnceAndTheHandlerGoesOn()
    {
        RecordingBoxes boxes;
        MessageBoxFailureReporter reporter(boxes);
        ErrorTrap trap(QStringLiteral("PushButton3_Click"), reporter);
        QStringList ran;
        QVERIFY(!trap.step(100, [&] {
            ran << "100";
            failWith("first");
            ran << "after throw";
        }));
        QVERIFY(trap.step(102, [&] { ran << "102"; }));
        QVERIFY(!trap.step(104, [&] { failWith("second"); }));
        QVERIFY(trap.step(106, [&] { ran << "106"; }));
        QCOMPARE(ran, QStringList({"100", "102", "106"}));
        QCOMPARE(boxes.shown.size(), 2);
        QVERIFY(boxes.shown[0].prompt.startsWith("first\r\n"));
        QVERIFY(boxes.shown[0].prompt.contains("at line 100\r\r"));
        QVERIFY(boxes.shown[1].prompt.startsWith("second\r\n"));
        QVERIFY(boxes.shown[1].prompt.contains("at line 104\r\r"));
    }

    // When the guard throws, test reports it and returns true, running the block as if the guard
    // held; a guard returning false gives false and no box.
    void failingGuardTestRunsItsBlock()
    {
        RecordingBoxes boxes;
        MessageBoxFailureReporter reporter(boxes);
        ErrorTrap trap(QStringLiteral("PushButton1_Click"), reporter);
        QVERIFY(trap.test(108, []() -> bool { failWith("dialog gone"); }));
        QVERIFY(!trap.test(108, [] { return false; }));
        QCOMPARE(boxes.shown.size(), 1);
    }

    void workAfterTheLastStepReportsTheLastLine()
    {
        RecordingBoxes boxes;
        MessageBoxFailureReporter reporter(boxes);
        ErrorTrap trap(QStringLiteral("PushButton3_Click"), reporter);
        QCOMPARE(trap.line(), 0);
        trap.step(180, [] {});
        trap.fail(QStringLiteral("leaving the loop"));
        QVERIFY(boxes.shown.value(0).prompt.contains("at line 180\r\r"));
    }

    // Exceptions other than Failure are reported too, with their what() text as the description.
    void standardExceptionsAreReportedToo()
    {
        RecordingBoxes boxes;
        MessageBoxFailureReporter reporter(boxes);
        ErrorTrap trap(QStringLiteral("PushButton5_Click"), reporter);
        QVERIFY(!trap.step(100, [] { throw std::runtime_error("out of range"); }));
        QVERIFY(boxes.shown.value(0).prompt.startsWith("out of range\r\n"));
    }
};

QTEST_GUILESS_MAIN(ErrorTrapTest)
#include "ErrorTrapTest.moc"
