#pragma once

#include <QWidget>

// A captioned frame: an etched border with the caption set into its top
// edge, over its own background (palette Window), caption in WindowText.
// A container only: it takes no focus. Reports mouse moves over itself
// (not over its children). Screen readers see a group named by the caption.
class Frame : public QWidget {
    Q_OBJECT
public:
    Frame(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return m_caption; }

signals:
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    const QPoint &position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString m_caption;
};
