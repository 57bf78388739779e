#pragma once

#include "shell/MessageBoxes.h"

#include <QMessageBox>
#include <QPointer>
#include <memory>

// Message boxes as QMessageBox, modal to the owner window.
class WindowMessageBoxes : public MessageBoxes {
public:
    explicit WindowMessageBoxes(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }
    int MsgBox(const QString &prompt, int style = OkOnly, const QString &title = {}) override;

private:
    QPointer<QWidget> m_owner;
};

// The box for one MsgBox call, ready to run: buttons and icon from the
// style, "Kelvarro" for an empty title, carriage returns as line breaks.
std::unique_ptr<QMessageBox> BuildMessageBox(const QString &prompt, int style, const QString &title,
                                             QWidget *owner);

// The MsgBox answer (1 OK, 2 Cancel, ..., 6 Yes, 7 No) for a pressed button.
int MessageBoxAnswer(QMessageBox::StandardButton button);
