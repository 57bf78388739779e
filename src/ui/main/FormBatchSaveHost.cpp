#include "ui/main/FormBatchSaveHost.h"

#include "engine/ShownText.h"
#include "ui/main/Form1.h"
#include "ui/main/WindowThread.h"
#include "ui/system/Clock.h"
#include "ui/system/MessageBoxes.h"
#include "ui/system/TaskbarProgress.h"

#include <QtDebug>

#include <iterator>
#include <utility>

namespace {

// The handler's step numbers, which users quote from its error reports, in
// the order of BatchSaveStep and of BatchSaveCheck. A check's message is shown
// by the step after the check's own.
constexpr int kStepLines[] = {100, 104, 108, 112, 136, 140, 154};
constexpr int kCheckLines[] = {102, 106, 110, 114};
static_assert(std::size(kStepLines) == std::size_t(BatchSaveStep::Copy) + 1);
static_assert(std::size(kCheckLines) == std::size_t(BatchSaveCheck::ListNotFound) + 1);

constexpr qint64 kQuietRunMs = 500;  // a run no longer than this shows no progress
constexpr qint64 kTickEveryMs = 250; // four times a second at most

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
                                     TaskbarProgress *taskbar, std::function<bool()> stopRequested)
    : m_boxes(boxes), m_clock(clock), m_setMousePointer(std::move(setMousePointer)),
      m_taskbar(taskbar), m_stopRequested(std::move(stopRequested)), m_reporter(boxes),
      m_trap(QStringLiteral("PushButton3_Click"), m_reporter)
{
}

// A run cut short still leaves the task bar as it found it.
FormBatchSaveHost::~FormBatchSaveHost()
{
    OnWindowThread([&] { clearTaskbar(); });
}

void FormBatchSaveHost::checkFailed(BatchSaveCheck check)
{
    OnWindowThread([&] {
        m_trap.step(lineOf(check),
                    [&] { m_boxes.MsgBox(BatchSaveCheckMessage(check), BoxStyle::Exclamation); });
    });
}

void FormBatchSaveHost::started()
{
    OnWindowThread([&] { m_trap.step(116, [&] { m_setMousePointer(Form1::Hourglass); }); });
    m_startedAt = m_tickedAt = m_clock.monotonicMilliseconds();
}

void FormBatchSaveHost::progress(qsizetype done, qsizetype total)
{
    const qint64 now = m_clock.monotonicMilliseconds();
    if (now - m_tickedAt < kTickEveryMs)
        return;
    m_tickedAt = now;
    m_done = done;
    m_total = total;
    if (m_taskbar && now - m_startedAt > kQuietRunMs) {
        OnWindowThread([&] { m_taskbar->setProgress(done, total); });
        m_shown = true;
    }
}

void FormBatchSaveHost::failed(BatchSaveStep step, const QString &target,
                               const QString &description)
{
    const QString shown = ShownDescription(description, target);
    if (m_stopped) {
        qWarning().noquote() << QStringLiteral("kelvarro: %1").arg(shown);
        return;
    }
    OnWindowThread([&] {
        if (m_shown)
            m_taskbar->setPaused();
        m_trap.fail(lineOf(step), shown);
        if (m_shown)
            m_taskbar->setProgress(m_done, m_total);
    });
}

bool FormBatchSaveHost::stopRequested()
{
    m_stopped = m_stopped || (m_stopRequested && m_stopRequested());
    return m_stopped;
}

void FormBatchSaveHost::finished()
{
    // One that came after the run's last look still spares a box no one
    // would answer.
    stopRequested();
    OnWindowThread([&] {
        m_trap.step(182, [&] {
            m_setMousePointer(Form1::DefaultPointer);
            clearTaskbar();
        });
        if (!m_stopped)
            m_trap.step(188, [&] { m_boxes.MsgBox(QStringLiteral("Done."), BoxStyle::OkOnly); });
    });
}

void FormBatchSaveHost::clearTaskbar()
{
    if (std::exchange(m_shown, false))
        m_taskbar->clear();
}
