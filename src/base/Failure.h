#pragma once

#include <QString>
#include <exception>

// A run-time failure inside a handler's step. The description is what the
// user reads in the error report, so it names the file it is about.
class Failure : public std::exception {
public:
    explicit Failure(QString description) : m_description(std::move(description)) {}
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return "Kelvarro failure"; }

private:
    QString m_description;
};
