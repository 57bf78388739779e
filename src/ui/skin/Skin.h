#pragma once

#include <QColor>
#include <QString>

class QWidget;
class SkinFramework;

// The skin file, relative to the installation folder.
inline constexpr char SkinFileName[] = "/x/o.cjs";

// When the skin file lies beside the program (an ordinary file: a hidden file
// or a folder of that name counts as absent), turns `form` and every check
// box, option button, frame and label on it to `buttonFace`, then hands the
// skin to `skin` in its five calls. Without the file nothing changes and
// `skin` is not called. When the component fails, one warning line goes to
// standard error, the colours go back, and start-up carries on unskinned.
void ApplySkin(QWidget &form, SkinFramework &skin, const QString &installationFolder,
               const QColor &buttonFace);
