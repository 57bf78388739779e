#pragma once

#include <QObject>

class QWidget;

// While it exists, `window` and its controls take nothing the user does:
// keyboard, mouse, touch, close requests and drops are refused, not kept
// for later. Other windows (the boxes a run shows) take input as usual,
// and the window system's own events (painting, moves) still reach it.
class InputRefusal : public QObject {
public:
    explicit InputRefusal(QWidget &window);
    ~InputRefusal() override;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    bool inWindow(QObject *receiver) const;

    QWidget &m_window;
};
