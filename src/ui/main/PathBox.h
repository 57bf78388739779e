#pragma once

#include <QLineEdit>

// A path box: single line and locked. The caret can be placed and text
// selected and copied; typing, deleting and pasting change nothing. Only
// the program sets its text. It shows the window's pointer rather than a text pointer of its own.
// Without a skin its border is sunken, as if pressed into the window.
class PathBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PathBox(QWidget *parent = nullptr);

    // The one way in for the box's text. A change that comes any other way
    // (a screen reader or other accessibility client editing the box, which
    // Qt allows in a read-only line edit) is undone at once.
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool skinned() const;

    QString m_text;
};
