#include "ui/main/FormBatchSaveHost.h"

#include "ui/main/Form1.h"
#include "ui/system/MessageBoxes.h"

namespace {

// The handler's step numbers, which users quote from its error reports.
int lineOf(BatchSaveStep step)
{
    switch (step) {
    case BatchSaveStep::CheckSource:
        return 100;
    case BatchSaveStep::CheckList:
        return 104;
    case BatchSaveStep::FindSource:
        return 108;
    case BatchSaveStep::FindList:
        return 112;
    case BatchSaveStep::ReadList:
        return 136;
    case BatchSaveStep::SplitList:
        return 140;
    case BatchSaveStep::Copy:
        return 154;
    }
    Q_UNREACHABLE();
    return 0;
}

// The step that shows a check's message follows the check's own step.
int lineOf(BatchSaveCheck check)
{
    switch (check) {
    case BatchSaveCheck::NoSource:
        return 102;
    case BatchSaveCheck::NoList:
        return 106;
    case BatchSaveCheck::SourceNotFound:
        return 110;
    case BatchSaveCheck::ListNotFound:
        return 114;
    }
    Q_UNREACHABLE();
    return 0;
}

} // namespace

FormBatchSaveHost::FormBatchSaveHost(MessageBoxes &boxes, std::function<void(int)> setMousePointer)
    : m_boxes(boxes), m_setMousePointer(std::move(setMousePointer)), m_reporter(boxes),
      m_trap(QStringLiteral("PushButton3_Click"), m_reporter)
{
}

void FormBatchSaveHost::checkFailed(BatchSaveCheck check)
{
    m_trap.step(lineOf(check),
                [&] { m_boxes.MsgBox(BatchSaveCheckMessage(check), BoxStyle::Exclamation); });
}

void FormBatchSaveHost::started()
{
    m_trap.step(116, [&] { m_setMousePointer(Form1::Hourglass); });
}

void FormBatchSaveHost::failed(BatchSaveStep step, const QString &, const QString &description)
{
    m_trap.fail(lineOf(step), description);
}

void FormBatchSaveHost::finished()
{
    m_trap.step(182, [&] { m_setMousePointer(Form1::DefaultPointer); });
    m_trap.step(188, [&] { m_boxes.MsgBox(QStringLiteral("Done."), BoxStyle::OkOnly); });
}
