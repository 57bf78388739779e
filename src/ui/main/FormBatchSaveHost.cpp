#include "ui/main/FormBatchSaveHost.h"

#include "shell/MessageBoxes.h"

FormBatchSaveHost::FormBatchSaveHost(MessageBoxes &boxes, std::function<void(int)> setMousePointer)
    : m_boxes(boxes), m_setMousePointer(std::move(setMousePointer)), m_reporter(boxes)
{
}

void FormBatchSaveHost::checkFailed(const QString &message)
{
    m_boxes.MsgBox(message, MessageBoxes::Exclamation);
}

void FormBatchSaveHost::setMousePointer(int pointer)
{
    m_setMousePointer(pointer);
}

void FormBatchSaveHost::finished()
{
    m_boxes.MsgBox(QStringLiteral("Done."), MessageBoxes::OkOnly);
}

void FormBatchSaveHost::reportFailure(const QString &location, int line, const QString &description)
{
    m_reporter.reportFailure(location, line, description);
}
