#pragma once

#include <QString>

class QWidget;

// The skin component that sits on the main window as `SkinFramework1`.
// ApplySkin drives it with exactly five calls, in this order:
//   LoadSkin(path, "")  SetOptions(Options() | 1)  SetApplyToDialogs(true)
//   SetLockMetrics(true)  ApplyWindow(form)
// Any member may throw Failure; ApplySkin then leaves the window unskinned.
class SkinFramework {
public:
    // Options bit 0: the skin is switched on. While it is clear, ApplyWindow
    // changes nothing. The other bits are kept as they are and mean nothing yet.
    static constexpr int OptionSkinOn = 0x1;

    virtual ~SkinFramework() = default;

    // Reads and checks the skin file. `extraRules` is style sheet text that
    // follows the file's own rules (and so wins over them); "" adds nothing.
    virtual void LoadSkin(const QString &path, const QString &extraRules) = 0;

    virtual int Options() const = 0;
    virtual void SetOptions(int options) = 0;

    // True: the skin goes to the whole application, so the message boxes and
    // the open-file dialog opened later match the window. False: only the
    // window given to ApplyWindow.
    virtual void SetApplyToDialogs(bool on) = 0;

    // True: the skin recolours and redraws but never moves or resizes a
    // control, so a fixed layout keeps its geometry whatever the skin asks.
    virtual void SetLockMetrics(bool on) = 0;

    // Restyles `window` with the loaded skin.
    virtual void ApplyWindow(QWidget &window) = 0;
};
