#include "ui/main/FormBatchSaveHost.h"

#include "engine/ShownText.h"
#include "ui/main/Form1.h"
#include "ui/system/Clock.h"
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

constexpr qint64 kQuietRunMs = 500;  // a run no longer than this shows none
constexpr qint64 kShowEveryMs = 100; // ten times a second at most

int lineOf(BatchSaveStep step)
{
    return kStepLines[std::size_t(step)];
}

int lineOf(BatchSaveCheck check)
{
    return kCheckLines[std::size_t(check)];
}

} // namespace

FormBatchSaveHost::FormBatchSaveHost(MessageBoxes &boxes, Clock &clock,
                                     std::function<void(int)> setMousePointer,
                                     RunProgressDisplay display)
    : m_boxes(boxes), m_clock(clock), m_setMousePointer(std::move(setMousePointer)),
      m_display(std::move(display)), m_reporter(boxes),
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
    m_startedAt = m_clock.monotonicMilliseconds();
}

void FormBatchSaveHost::progress(qsizetype done, qsizetype total)
{
    const qint64 now = m_clock.monotonicMilliseconds();
    if (now - m_startedAt <= kQuietRunMs || (m_shownAt && now - *m_shownAt < kShowEveryMs))
        return;
    m_shownAt = now;
    m_display.show(done, total);
}

void FormBatchSaveHost::failed(BatchSaveStep step, const QString &target,
                               const QString &description)
{
    m_trap.fail(lineOf(step), ShownDescription(description, target));
}

void FormBatchSaveHost::finished()
{
    m_trap.step(182, [&] {
        m_setMousePointer(Form1::DefaultPointer);
        if (m_shownAt)
            m_display.end();
    });
    m_trap.step(188, [&] { m_boxes.MsgBox(QStringLiteral("Done."), BoxStyle::OkOnly); });
}
