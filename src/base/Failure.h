#pragma once

#include <QString>
#include <exception>

// A run-time failure: what was being done, the file it is about and the
// system's reason. The description is what the user reads in the report;
// every message is worded in one place (Failure.cpp).
class Failure : public std::exception {
public:
    enum class Action {
        Other, // worded by its thrower
        Read,  // "Cannot read "subject": reason"
        Copy,  // "Cannot copy to "subject": reason"
    };

    // A failure its thrower words itself (a cursor, a picture, a skin sheet).
    explicit Failure(QString description);
    Failure(Action action, QString subject, QString reason);

    Action action() const noexcept { return m_action; }
    const QString &subject() const noexcept { return m_subject; }
    const QString &reason() const noexcept { return m_reason; }
    QString description() const;
    // The description as the reason of another failure, as in "Cannot copy
    // to "t": cannot read "s": ...".
    QString asReason() const;
    const char *what() const noexcept override { return "Kelvarro failure"; }

private:
    Action m_action = Action::Other;
    QString m_subject;
    QString m_reason;
};

// Throws the failure of a copy to `target`, saying why.
[[noreturn]] inline void FailCopy(const QString &target, const QString &reason)
{
    throw Failure(Failure::Action::Copy, target, reason);
}
