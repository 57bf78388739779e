#include "base/Failure.h"

Failure::Failure(QString description) : m_reason(std::move(description)) {}

Failure::Failure(Action action, QString subject, QString reason)
    : m_action(action), m_subject(std::move(subject)), m_reason(std::move(reason))
{
}

QString Failure::description() const
{
    switch (m_action) {
    case Action::Other:
        return m_reason;
    case Action::Read:
        return QStringLiteral("Cannot read \"%1\": %2").arg(m_subject, m_reason);
    case Action::Copy: {
        // A list may name a target with a NUL, which would cut the message
        // short wherever it is shown.
        QString target = m_subject;
        target.replace(QChar(0), QLatin1String("\\0"));
        return QStringLiteral("Cannot copy to \"%1\": %2").arg(target, m_reason);
    }
    }
    Q_UNREACHABLE();
    return m_reason;
}

QString Failure::asReason() const
{
    QString text = description();
    if (m_action != Action::Other && !text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}
