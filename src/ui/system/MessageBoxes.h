#pragma once

#include <QString>

// Buttons and icon of a box. The values are the classic style codes the
// handlers were designed with.
enum class BoxStyle {
    OkOnly = 0,      // OK, no icon
    YesNo = 4,       // Yes and No, no icon
    Exclamation = 48 // OK with the exclamation icon
};

// The button that closed a box.
enum class BoxAnswer { Ok = 1, Yes = 6, No = 7 };

// Modal message boxes, as the handlers ask for them. The windows implement
// this with real boxes; tests script the answers.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // An empty title means the application's title, "Kelvarro".
    virtual BoxAnswer MsgBox(const QString &prompt, BoxStyle style = BoxStyle::OkOnly,
                             const QString &title = {}) = 0;
};
