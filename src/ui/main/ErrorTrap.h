#pragma once

#include "base/Failure.h"

#include <QString>
#include <exception>
#include <utility>

class MessageBoxes;

// Where a trapped handler's failures go.
class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    // `location` names the handler, `line` the step that failed.
    virtual void reportFailure(const QString &location, int line, const QString &description) = 0;
};

// The text of the "Application Error" box.
QString ErrorReportMessage(const QString &description, const QString &location, int line);

// Shows each failure in one "Application Error" box with the exclamation icon.
class MessageBoxFailureReporter : public FailureReporter {
public:
    explicit MessageBoxFailureReporter(MessageBoxes &boxes) : m_boxes(boxes) {}
    void reportFailure(const QString &location, int line, const QString &description) override;

private:
    MessageBoxes &m_boxes;
};

// The uniform trap of a click handler: every numbered step runs through it;
// a failing step is reported once and the handler goes on with the next step.
class ErrorTrap {
public:
    ErrorTrap(const QString &handlerName, FailureReporter &reporter);

    // The "in ...Form1.<handler> " text that identifies the handler.
    const QString &location() const { return m_location; }
    int line() const { return m_line; }

    // Runs one numbered step. Returns false when it failed (and was reported).
    template <class Step> bool step(int line, Step &&body)
    {
        m_line = line;
        return guarded([&] { std::forward<Step>(body)(); });
    }

    // Runs a test that guards a block. A test that fails counts as passed,
    // so the guarded block still runs.
    template <class Test> bool test(int line, Test &&condition)
    {
        m_line = line;
        bool result = true;
        guarded([&] { result = std::forward<Test>(condition)(); });
        return result;
    }

    // Reports a failure at the current line (work that has no step of its own).
    void fail(const QString &description);
    // Reports a failure of the step numbered `line`, done elsewhere.
    void fail(int line, const QString &description);

private:
    template <class Body> bool guarded(Body &&body)
    {
        try {
            body();
            return true;
        } catch (const Failure &failure) {
            fail(failure.description());
        } catch (const std::exception &error) {
            fail(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

    QString m_location;
    FailureReporter &m_reporter;
    int m_line = 0;
};
