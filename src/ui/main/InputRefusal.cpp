/*
 * Installs itself as an event filter on the application object for as long as it lives, so every
 * event of every object passes through eventFilter first. Input, close and drag-and-drop events
 * bound for the window, any widget inside it or its native window are ignored and stopped. All
 * other events pass on untouched.
 */
#include "ui/main/InputRefusal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

InputRefusal::InputRefusal(QWidget &window) : m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputRefusal::~InputRefusal()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputRefusal::inWindow(QObject *receiver) const
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget == &m_window || m_window.isAncestorOf(widget);
    // The window system's close request and input arrive at the native
    // window first.
    return receiver == m_window.windowHandle();
}

bool InputRefusal::eventFilter(QObject *receiver, QEvent *event)
{
    // Close and the drag events are not input events to Qt, so they are named here to reach the
    // window test.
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
    if (!inWindow(receiver))
        return false;
    // Stopping the event still leaves it accepted; a close event that stayed accepted would let
    // the window close, and an ignored drag refuses the drop.
    event->ignore();
    return true;
}
