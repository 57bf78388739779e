#pragma once

#include <QPushButton>

// The window's push button (a QPushButton to Qt): draws its caption in its
// own font and colours (palette Button for the face, ButtonText for the
// caption) and takes part in the tab order. It never sets a pointer of its own:
// the window's shows. From the keyboard Enter and Return press it as Space
// does: down on the key's press, a click on its release, none for the key's
// auto-repeat.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString &caption, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
