#include "ui/main/AnswerWindowSystem.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Long enough for an expose and the paint it asks for, short enough that a
// window system busy with the program's windows takes little of a run.
constexpr int kAtMostMs = 20;

// Refuses what the user does, for as long as it is installed.
class InputRefusal : public QObject {
public:
    InputRefusal() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputRefusal() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Close:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            if (!event->isInputEvent())
                return false;
        }
        event->ignore();
        return true;
    }
};

} // namespace

void AnswerWindowSystem()
{
    const InputRefusal refusal;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kAtMostMs);
}
