#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Reports every mouse move over one widget (not over its children), also
// with no mouse button held. The widget still handles the move first
// (drag-selecting, press-and-drag-off), and the move goes no further up:
// the window's own MouseMove handler hears only moves over bare window.
// Owned by the widget it watches.
class MouseMoveReport : public QObject {
    Q_OBJECT
public:
    explicit MouseMoveReport(QWidget *widget);

signals:
    void moved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint &position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
