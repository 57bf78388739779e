#pragma once

#include <QGroupBox>

// A captioned frame: an etched border with the caption set into its top
// edge, over its own background (palette Window), caption in WindowText.
// A container only: it takes no focus. A group box to Qt, so screen readers hear a
// group named by the caption from the moment it exists.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    Frame(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return title(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
