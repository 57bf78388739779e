#include "ui/main/Form1.h"

#include "ui/main/FileDropTarget.h"
#include "ui/main/Frame.h"
#include "ui/main/MouseMoveReport.h"
#include "ui/main/PathBox.h"
#include "ui/main/PushButton.h"

#include <QCloseEvent>

Form1::Form1(const Services &services, StartupSteps steps, QWidget *parent)
    : QWidget(parent), m_services(services), m_steps(std::move(steps))
{
    Q_ASSERT(m_services.boxes && m_services.openFileDialog && m_services.desktop &&
             m_services.clock && m_services.random);
    buildControls();
    connectHandlers();
    acceptFileDrops();
}

void Form1::connectHandlers()
{
    // A click reaches its handler only between runs: the window answers the
    // window system during one, and a press that comes some other way then
    // (a screen reader's) must not start anything inside it.
    const auto clicks = [this](PushButton *button, void (Form1::*handler)()) {
        connect(button, &PushButton::clicked, this, [this, handler] {
            if (!m_running)
                (this->*handler)();
        });
    };
    clicks(m_pushButton1, &Form1::PushButton1_Click);
    clicks(m_pushButton2, &Form1::PushButton2_Click);
    clicks(m_pushButton3, &Form1::PushButton3_Click);
    clicks(m_pushButton5, &Form1::PushButton5_Click);
    clicks(m_pushButton6, &Form1::PushButton6_Click);

    const auto moves = [this](QWidget *widget, void (Form1::*handler)()) {
        connect(new MouseMoveReport(widget), &MouseMoveReport::moved, this, handler);
    };
    moves(m_pushButton1, &Form1::PushButton1_MouseMove);
    moves(m_pushButton2, &Form1::PushButton2_MouseMove);
    moves(m_pushButton3, &Form1::PushButton3_MouseMove);
    moves(m_pushButton5, &Form1::PushButton5_MouseMove);
    moves(m_pushButton6, &Form1::PushButton6_MouseMove);
    moves(m_frame1, &Form1::Frame1_MouseMove);
    moves(m_frame2, &Form1::Frame2_MouseMove);
    moves(m_text1, &Form1::Text1_MouseMove);
    moves(m_text2, &Form1::Text2_MouseMove);
}

// A file dropped on a path box, or on the frame around it, fills that box.
void Form1::acceptFileDrops()
{
    const auto dropsInto = [this](PathBox *box, Frame *frame) {
        auto *target = new FileDropTarget(this);
        target->setObjectName(box->objectName() + QStringLiteral("Drop"));
        target->watch(box);
        target->watch(frame);
        connect(target, &FileDropTarget::fileDropped, this,
                [this, box](const QString &path) { fileDropped(box, path); });
    };
    dropsInto(m_text1, m_frame2);
    dropsInto(m_text2, m_frame1);
}

void Form1::setMouseIcon(const QCursor &cursor)
{
    m_mouseIcon = cursor;
    if (m_mousePointer == CustomPointer)
        applyPointer();
}

void Form1::setMousePointer(int pointer)
{
    const bool changed = pointer != m_mousePointer;
    m_mousePointer = pointer;
    if (!changed)
        return;
    applyPointer();
}

void Form1::applyPointer()
{
    switch (m_mousePointer) {
    case Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case CustomPointer:
        // Without a cursor file, the platform's own pointing hand.
        setCursor(m_mouseIcon ? *m_mouseIcon : QCursor(Qt::PointingHandCursor));
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
    // The pointer belongs to the whole window: no control keeps its own.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (!child->isWindow() && child->testAttribute(Qt::WA_SetCursor))
            child->unsetCursor();
    }
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Form_Unload: nothing to save, no question, no way to cancel.
    event->accept();
    emit unloaded();
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    Form_MouseMove();
}
