#pragma once

#include "ui/system/MessageBoxes.h"

#include <QMessageBox>
#include <QPointer>
#include <memory>

// Message boxes as QMessageBox, modal to the owner window.
class WindowMessageBoxes : public MessageBoxes {
public:
    explicit WindowMessageBoxes(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }
    BoxAnswer MsgBox(const QString &prompt, BoxStyle style = BoxStyle::OkOnly,
                     const QString &title = {}) override;

private:
    QPointer<QWidget> m_owner;
};

// The box for one MsgBox call, ready to run: buttons and icon from the
// style, "Kelvarro" for an empty title, carriage returns as line breaks.
std::unique_ptr<QMessageBox> BuildMessageBox(const QString &prompt, BoxStyle style,
                                             const QString &title, QWidget *owner);

// The answer a pressed button gives; a box closed otherwise answers OK.
BoxAnswer MessageBoxAnswer(QMessageBox::StandardButton button);
