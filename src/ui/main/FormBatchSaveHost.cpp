#include "ui/main/FormBatchSaveHost.h"

#include "engine/ShownText.h"
#include "ui/main/Form1.h"
#include "ui/system/MessageBoxes.h"

#include <iterator>

namespace {

// The handler's step numbers, which users quote from its error reports, in
// the order of BatchSaveStep and of BatchSaveCheck. A check's message is shown
// by the step after the check's own.
constexpr int kStepLines[] = {100, 104, 108, 112, 136, 140, 154};
constexpr int kCheckLines[] = {102, 106, 110, 114};
static_assert(std::size(kStepLines) == std::size_t(BatchSaveStep::Copy) + 1);
static_assert(std::size(kCheckLines) == std::size_t(BatchSaveCheck::ListNotFound) + 1);

int lineOf(BatchSaveStep step)
{
    return kStepLines[std::size_t(step)];
}

int lineOf(BatchSaveCheck check)
{
    return kCheckLines[std::size_t(check)];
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

void FormBatchSaveHost::failed(BatchSaveStep step, const QString &target,
                               const QString &description)
{
    m_trap.fail(lineOf(step), ShownDescription(description, target));
}

void FormBatchSaveHost::finished()
{
    m_trap.step(182, [&] { m_setMousePointer(Form1::DefaultPointer); });
    m_trap.step(188, [&] { m_boxes.MsgBox(QStringLiteral("Done."), BoxStyle::OkOnly); });
}
