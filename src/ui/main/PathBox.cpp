#include "ui/main/PathBox.h"

#include <QApplication>
#include <QPainter>
#include <qdrawutil.h>

PathBox::PathBox(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    // setReadOnly gives the box a pointer of its own; the window's must show.
    unsetCursor();
    setContextMenuPolicy(Qt::DefaultContextMenu); // Copy and Select All only
    // A read-only line edit hides its caret; ours shows where it stands.
    connect(this, &QLineEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QLineEdit::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_text)
            QLineEdit::setText(m_text);
    });
}

void PathBox::setText(const QString &text)
{
    m_text = text;
    QLineEdit::setText(text);
}

// A skin is a style sheet; it draws the box's border its own way.
bool PathBox::skinned() const
{
    return !qApp->styleSheet().isEmpty() || !window()->styleSheet().isEmpty();
}

void PathBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!skinned()) {
        // The classic sunken edge, two pixels deep, over the style's own
        // frame, which lies within those two pixels.
        QPainter painter(this);
        qDrawWinPanel(&painter, rect(), palette(), true);
        // The style's focus ring lay there too: keep the focus seen, inside.
        if (hasFocus()) {
            painter.setPen(palette().color(QPalette::Highlight));
            painter.drawRect(rect().adjusted(2, 2, -3, -3));
        }
    }
    if (!hasFocus() || hasSelectedText())
        return;
    const QRect caret = cursorRect();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    const int x = caret.center().x();
    painter.drawLine(x, caret.top() + 1, x, caret.bottom() - 1);
}
