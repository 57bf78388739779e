// The window's design: every control with its name, caption, place, size,
// font, colours and tab order. Nothing here changes after construction.
#include "ui/Twips.h"
#include "ui/main/CommonDialog.h"
#include "ui/main/Form1.h"
#include "ui/main/Frame.h"
#include "ui/main/PathBox.h"
#include "ui/main/PushButton.h"

#include <QApplication>

namespace {

// White fills the window, each frame's background and each push button's face.
const QColor kWhite(0xFF, 0xFF, 0xFF);
constexpr QSize kClientSize(536, 192); // 8040 x 2880 twips

// Every font attribute is set explicitly, so the font does not depend on the default face's own
// style. Push buttons use 11.25 points and the window 9.
QFont arialBold(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// Geometry is relative to the container, since each control is its child. The object name set here
// is reused by acceptFileDrops, which names a box's drop target as, for example, "Text1Drop".
template <class Control> Control *place(Control *control, const char *name, QRect geometry)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// The face is white, but the caption colour comes from the application palette, so button text
// keeps the system colour.
PushButton *pushButton(QWidget *container, const char *name, const QString &caption, QRect geometry)
{
    auto *button = place(new PushButton(caption, container), name, geometry);
    button->setFont(arialBold(11.25));
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, kWhite);
    palette.setColor(QPalette::ButtonText, QApplication::palette().color(QPalette::ButtonText));
    button->setPalette(palette);
    return button;
}

// Frame::paintEvent fills the caption's background with Window and draws the caption in
// WindowText. That is why these two colours are set here.
Frame *frame(QWidget *container, const char *name, const QString &caption, QRect geometry)
{
    auto *frame = place(new Frame(caption, container), name, geometry);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, kWhite);
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ButtonText));
    frame->setPalette(palette);
    return frame;
}

// A screen reader names the box after its frame's caption.
PathBox *pathBox(Frame *container, const char *name, QRect geometry)
{
    // The accessible name is read from the container's caption, so the frame must already carry
    // its caption when the box is created.
    auto *box = place(new PathBox(container), name, geometry);
    box->setAccessibleName(container->caption());
    box->setAccessibleDescription(QStringLiteral(
        "Read-only. Filled by the browse button beside it, or by dropping a file on it."));
    // Base and Text are set explicitly from the system palette, so the box keeps the system's
    // field colours whatever its white containers set.
    const QPalette system = QApplication::palette();
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, system.color(QPalette::Base));
    palette.setColor(QPalette::Text, system.color(QPalette::Text));
    box->setPalette(palette);
    return box;
}

} // namespace

// The constructor runs this before connectHandlers and acceptFileDrops, which use every control
// pointer stored here.
void Form1::buildControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // Fixed single border: no resizing and no Maximize; Minimize and Close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // A fixed size together with the window flags above means the window cannot be resized.
    setFixedSize(kClientSize);
    setFont(arialBold(9));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWhite);
    setPalette(palette);
    // Without this, the white Window colour set above would not be painted behind the controls.
    setAutoFillBackground(true);
    // Move events then arrive without a button held, so Form_MouseMove can return the pointer to
    // the arrow when it leaves a button.
    setMouseTracking(true);

    m_pushButton5 = pushButton(this, "PushButton5", QStringLiteral("Help"),
                               TwipsToPixels(QRect(120, 120, 3840, 405)));
    m_frame2 =
        frame(this, "Frame2", QStringLiteral("File To Duplicate And Save As Different Filename"),
              TwipsToPixels(QRect(120, 600, 7800, 800)));
    // The box is placed inside Frame2, so (240, 300) twips is measured from the frame's corner.
    // Drops are taken on both the box and its frame.
    m_text1 = pathBox(m_frame2, "Text1", TwipsToPixels(QRect(240, 300, 6600, 345)));
    m_pushButton1 = pushButton(m_frame2, "PushButton1", QStringLiteral("..."),
                               TwipsToPixels(QRect(6960, 300, 580, 345)));
    m_frame1 = frame(this, "Frame1",
                     QStringLiteral("Text file with list of filenames to save above file as:"),
                     TwipsToPixels(QRect(120, 1455, 7800, 800)));
    m_text2 = pathBox(m_frame1, "Text2", TwipsToPixels(QRect(240, 300, 6600, 345)));
    m_pushButton2 = pushButton(m_frame1, "PushButton2", QStringLiteral("..."),
                               TwipsToPixels(QRect(6960, 300, 580, 345)));
    // browse drives this dialog, which wraps the shared open-file dialog service. That service
    // also remembers dropped paths.
    m_commonDialog1 = new CommonDialog(*m_services.openFileDialog, this);
    m_commonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
    // Creation order is not the tab order; the setTabOrder calls below fix that order.
    m_pushButton3 = pushButton(this, "PushButton3", QStringLiteral("Start Saving"),
                               TwipsToPixels(QRect(120, 2370, 7800, 405)));
    m_pushButton6 = pushButton(this, "PushButton6", QStringLiteral("Load Sample/Example Files"),
                               TwipsToPixels(QRect(4080, 120, 3840, 405)));
    // Push buttons and frames speak their captions, the window its title;
    // the browse buttons' caption "..." says nothing aloud, so they are
    // named for what they choose.
    m_pushButton1->setAccessibleName(QStringLiteral("Browse for the file to duplicate"));
    m_pushButton2->setAccessibleName(
        QStringLiteral("Browse for the text file with the list of filenames"));

    // Tab order by tab index; the frames take no focus.
    setTabOrder(m_text1, m_pushButton1);
    setTabOrder(m_pushButton1, m_text2);
    setTabOrder(m_text2, m_pushButton2);
    setTabOrder(m_pushButton2, m_pushButton3);
    setTabOrder(m_pushButton3, m_pushButton5);
    setTabOrder(m_pushButton5, m_pushButton6);
    // Text1 starts with focus because it is first in the tab order.
    m_text1->setFocus();
}
