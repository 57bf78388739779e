#include "ui/skin/Skin.h"

#include "base/Failure.h"
#include "platform/OrdinaryFiles.h"
#include "ui/skin/SkinFramework.h"

#include <QCheckBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QRadioButton>

namespace {

// A frame is a group box, or the main window's own captioned frame (known
// by its class name, so this library does not depend on the window's).
bool isFrame(const QWidget &w)
{
    return qobject_cast<const QGroupBox *>(&w) || w.inherits("Frame");
}

// The kinds that take the background colour; other controls keep theirs.
bool takesBackColor(const QWidget &w)
{
    return qobject_cast<const QRadioButton *>(&w) || qobject_cast<const QCheckBox *>(&w) ||
           isFrame(w) || qobject_cast<const QLabel *>(&w);
}

// Frames and plain container widgets hold controls of the window; other
// controls (a push button, a text box) are one control whatever they are
// built from, so their insides are not looked at.
bool holdsControls(const QWidget &w)
{
    return isFrame(w) || w.metaObject() == &QWidget::staticMetaObject;
}

// The window's controls in the window's own order: depth first, each
// container before what it holds. Other windows (a splash, a dialog) are
// not part of it.
void collectControls(QWidget &container, QList<QWidget *> &controls)
{
    for (QObject *child : container.children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        controls.append(w);
        if (holdsControls(*w))
            collectControls(*w, controls);
    }
}

// What a recoloured widget looked like, so a failing skin can be undone.
struct Look {
    QPointer<QWidget> widget;
    QPalette palette;
    bool ownPalette;
    bool autoFill;
};

Look lookOf(QWidget &w)
{
    return {&w, w.palette(), w.testAttribute(Qt::WA_SetPalette), w.autoFillBackground()};
}

void restore(const QList<Look> &looks)
{
    for (const Look &look : looks) {
        if (!look.widget)
            continue;
        look.widget->setPalette(look.ownPalette ? look.palette : QPalette());
        look.widget->setAutoFillBackground(look.autoFill);
    }
}

// A check box or option button fills its background from the Button role,
// other controls from Window; both are set so either shows the colour.
void setBackColor(QWidget &w, const QColor &colour)
{
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(w.backgroundRole(), colour);
    w.setPalette(palette);
    w.setAutoFillBackground(true);
}

} // namespace

void ApplySkin(QWidget &form, SkinFramework &skin, const QString &installationFolder,
               const QColor &buttonFace)
{
    const QString path = installationFolder + QLatin1String(SkinFileName);
    if (FindOrdinaryFiles(path).isEmpty())
        return;

    QList<Look> looks{lookOf(form)};
    setBackColor(form, buttonFace);
    QList<QWidget *> controls;
    collectControls(form, controls);
    for (QWidget *control : controls) {
        if (takesBackColor(*control)) {
            looks.append(lookOf(*control));
            setBackColor(*control, buttonFace);
        }
    }

    try {
        skin.LoadSkin(path, QString());
        skin.SetOptions(skin.Options() | SkinFramework::OptionSkinOn);
        skin.SetApplyToDialogs(true);
        skin.SetLockMetrics(true);
        skin.ApplyWindow(form);
    } catch (const Failure &failure) {
        restore(looks);
        qWarning().noquote()
            << QStringLiteral("kelvarro: skin not applied: %1").arg(failure.description());
    }
}
