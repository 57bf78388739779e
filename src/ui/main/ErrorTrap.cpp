/*
 * Builds the "Application Error" text and shows it in an exclamation box. It also gives each
 * trapped handler a location text naming the build tag, the form and the handler, so a report can
 * say which step of which handler failed.
 */
#include "ui/main/ErrorTrap.h"

#include "kelvarro_config.h"
#include "ui/system/MessageBoxes.h"

namespace {
// The build the location texts have always named; users quote it in reports.
constexpr auto kBuildTag = "Kelvarro11/7/2013";
} // namespace

QString ErrorReportMessage(const QString &description, const QString &location, int line)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(line) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") +
           QStringLiteral(KELVARRO_SUPPORT_EMAIL);
}

void MessageBoxFailureReporter::reportFailure(const QString &location, int line,
                                              const QString &description)
{
    m_boxes.MsgBox(ErrorReportMessage(description, location, line), BoxStyle::Exclamation,
                   QStringLiteral("Application Error"));
}

// The location ends in a space so that "at line" can follow it directly.
ErrorTrap::ErrorTrap(const QString &handlerName, FailureReporter &reporter)
    : m_location(QStringLiteral("in %1.Form1.%2 ").arg(QLatin1String(kBuildTag), handlerName)),
      m_reporter(reporter)
{
}

void ErrorTrap::fail(const QString &description)
{
    m_reporter.reportFailure(m_location, m_line, description);
}

// The line is stored first, so this report and any later fail() without a line carry it.
void ErrorTrap::fail(int line, const QString &description)
{
    m_line = line;
    fail(description);
}
