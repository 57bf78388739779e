/*
 * ErrorTrap runs a handler's numbered steps, catches a Failure or a std::runtime_error thrown
 * inside one, and passes it with the handler's location and the step's line to a reporter. Here
 * that reporter is a MessageBoxFailureReporter, so each failure becomes a recorded message box
 * that the tests can inspect. The tests check the message layout, the box's title and icon, and
 * that a failed step is cut short while later steps still run. They also check that a failure
 * outside any step names the last step's line.
 */
#include "ui/main/ErrorTrap.h"

#include "kelvarro_config.h"
#include "support/ScriptedServices.h"

#include <QTest>

namespace {

// A handler's trap whose failures land in recorded message boxes.
struct Trapped {
    // Members are built in declaration order, and each one takes the member before it, so boxes
    // must come before reporter and reporter before trap.
    ScriptedServices boxes;
    MessageBoxFailureReporter reporter{boxes};
    ErrorTrap trap;
    explicit Trapped(const char *handler) : trap(QString::fromLatin1(handler), reporter) {}
    // value(i) gives an empty box when fewer were recorded, so a missing box fails the comparison
    // instead of reading out of range.
    QString prompt(int i) const { return boxes.boxes.value(i).prompt; }
};

[[noreturn]] void failWith(const char *text)
{
    // The Failure's text becomes the first line of the reported message.
    throw Failure(QString::fromLatin1(text));
}

} // namespace

class ErrorTrapTest : public QObject {
    Q_OBJECT

private slots:
    void messageLaysOutDescriptionLocationLineAndRequest()
    {
        // Description, then CR LF, then the location (which ends in a space) followed by "at line
        // N", then CR CR before the request and the support address.
        QCOMPARE(ErrorReportMessage(QStringLiteral("File not found"),
                                    QStringLiteral("in Kelvarro11/7/2013.Form1.PushButton1_Click "),
                                    106),
                 QStringLiteral("File not found\r\nin Kelvarro11/7/2013.Form1.PushButton1_Click at "
                                "line 106\r\rPlease email screenshot of this message to ") +
                     QStringLiteral(KELVARRO_SUPPORT_EMAIL));
    }

    void boxIsTitledApplicationErrorWithTheExclamationIcon()
    {
        Trapped t("PushButton6_Click");
        // The location is the fixed prefix plus the handler name given to Trapped, with a trailing
        // space.
        QCOMPARE(t.trap.location(),
                 QStringLiteral("in Kelvarro11/7/2013.Form1.PushButton6_Click "));
        t.trap.step(100, [] { failWith("Bad file name"); });
        QCOMPARE(t.boxes.boxes.size(), 1);
        QCOMPARE(t.boxes.boxes[0].title, QStringLiteral("Application Error"));
        QCOMPARE(t.boxes.boxes[0].style, BoxStyle::Exclamation);
        QCOMPARE(t.prompt(0), ErrorReportMessage("Bad file name", t.trap.location(), 100));
    }

    void failedStepIsReportedOnceAndTheHandlerGoesOn()
    {
        Trapped t("PushButton3_Click");
        QStringList ran;
        // step answers false when its block threw; the rest of that block, here the "after throw"
        // entry, never runs.
        QVERIFY(!t.trap.step(100, [&] {
            ran << "100";
            failWith("first");
            ran << "after throw";
        }));
        QVERIFY(t.trap.step(102, [&] { ran << "102"; }));
        QVERIFY(!t.trap.step(104, [&] { failWith("second"); }));
        QVERIFY(t.trap.step(106, [&] { ran << "106"; }));
        // A test that fails counts as passed, so its guarded block still runs.
        QVERIFY(t.trap.test(108, []() -> bool { failWith("dialog gone"); }));
        // A test that returns false without throwing answers false and reports nothing, which is
        // why only four boxes are expected.
        QVERIFY(!t.trap.test(110, [] { return false; }));
        // A std::runtime_error is caught as well, and its message becomes the description.
        QVERIFY(!t.trap.step(112, [] { throw std::runtime_error("out of range"); }));
        QCOMPARE(ran, QStringList({"100", "102", "106"}));
        QCOMPARE(t.boxes.boxes.size(), 4);
        QVERIFY(t.prompt(0).startsWith("first\r\n") && t.prompt(0).contains("at line 100\r\r"));
        QVERIFY(t.prompt(1).startsWith("second\r\n") && t.prompt(1).contains("at line 104\r\r"));
        QVERIFY(t.prompt(2).startsWith("dialog gone\r\n"));
        QVERIFY(t.prompt(3).startsWith("out of range\r\n"));
    }

    void workAfterTheLastStepReportsTheLastLine()
    {
        Trapped t("PushButton3_Click");
        // The line is 0 before any step has run.
        QCOMPARE(t.trap.line(), 0);
        t.trap.step(180, [] {});
        // fail outside a step reports the line of the last step run, here 180.
        t.trap.fail(QStringLiteral("leaving the loop"));
        QVERIFY(t.prompt(0).contains("at line 180\r\r"));
    }
};

QTEST_GUILESS_MAIN(ErrorTrapTest)
#include "ErrorTrapTest.moc"
