/*
 * Turns on mouse tracking so moves arrive with no button held, and filters the widget's own
 * events: the widget handles each move directly, then it is reported and goes no further.
 */
#include "ui/main/MouseMoveReport.h"

#include <QMouseEvent>
#include <QWidget>

MouseMoveReport::MouseMoveReport(QWidget *widget) : QObject(widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool MouseMoveReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseMove)
        return false;
    watched->event(event); // the widget's own handling comes first
    const auto *move = static_cast<QMouseEvent *>(event);
    emit moved(move->buttons(), move->modifiers(), move->position().toPoint());
    event->accept();
    return true;
}
