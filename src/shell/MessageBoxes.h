#pragma once

#include <QString>

// Modal message boxes, as the handlers ask for them. The windows implement
// this with real boxes; tests script the answers.
class MessageBoxes {
public:
    // Styles: buttons plus icon.
    static constexpr int OkOnly = 0;
    static constexpr int YesNo = 4;
    static constexpr int Exclamation = 48;
    // Answers.
    static constexpr int Ok = 1;
    static constexpr int Yes = 6;
    static constexpr int No = 7;

    virtual ~MessageBoxes() = default;
    // An empty title means the application's title, "Kelvarro".
    virtual int MsgBox(const QString &prompt, int style = OkOnly, const QString &title = {}) = 0;
};
