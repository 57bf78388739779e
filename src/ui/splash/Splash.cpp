#include "ui/splash/Splash.h"

#include "base/Failure.h"
#include "engine/FileServices.h"
#include "platform/OrdinaryFiles.h"
#include "ui/Twips.h"
#include "ui/platform/WindowManager.h"
#include "ui/splash/PictureFile.h"
#include "ui/splash/ShowAgainSetting.h"
#include "ui/splash/SplashLayout.h"
#include "ui/splash/SplashLine.h"
#include "ui/splash/WaitSeconds.h"
#include "ui/startup/CenterForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

// Window and text colours for any kind of widget: a check box fills its
// background from its own background role (Button) and draws its caption
// in WindowText.
void setColours(QWidget &w, const QColor &background, const QColor &text)
{
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(w.backgroundRole(), background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(w.foregroundRole(), text);
    w.setPalette(palette);
    w.setAutoFillBackground(true);
}

// A check box that a click anywhere on it toggles, not only on its box and
// caption: the control is much wider than its caption.
class WholeAreaCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
};

// Paints the splash's lines over the picture and under the check box, so
// the frame they draw stays whole where the picture reaches the edges.
class LineLayer : public QWidget {
public:
    LineLayer(const QList<SplashLine *> &lines, QWidget *parent) : QWidget(parent), m_lines(lines)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        for (const SplashLine *line : m_lines) {
            painter.drawLine(TwipsToPixels(line->X1), TwipsToPixels(line->Y1),
                             TwipsToPixels(line->X2), TwipsToPixels(line->Y2));
        }
    }

private:
    const QList<SplashLine *> &m_lines;
};

} // namespace

Splash::Splash(const Services &services, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_services(services),
      m_image(new QLabel(this)), m_check(new WholeAreaCheckBox(this))
{
    using namespace SplashLayout;
    setObjectName(QStringLiteral("Splash"));
    setWindowTitle(QStringLiteral("Form2"));
    // Closing the splash by any means must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    const QColor white(0xFF, 0xFF, 0xFF);
    setColours(*this, white, QApplication::palette().color(QPalette::WindowText));
    resize(TwipsToPixels(ClientWidth), TwipsToPixels(ClientHeight));

    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(TwipsToPixels(Image1));
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop); // natural size, never stretched

    m_check->setObjectName(QStringLiteral("Check1"));
    m_check->setText(QStringLiteral("Hide this at next startup"));
    m_check->setGeometry(TwipsToPixels(Check1));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setWeight(QFont::Bold);
    m_check->setFont(font);
    setColours(*m_check, white, QApplication::palette().color(QPalette::ButtonText));
    connect(m_check, &QCheckBox::clicked, this, &Splash::Check1_Click);

    m_lines = {new SplashLine("Line1", 240, 1800, 3480, 1800, this),
               new SplashLine("Line2", 240, 2040, 3480, 2040, this),
               new SplashLine("Line3", 240, 2280, 3480, 2280, this),
               new SplashLine("Line4", 240, 2520, 3480, 2520, this)};
    m_lineLayer = new LineLayer(m_lines, this);
    m_lineLayer->setGeometry(rect());
    m_check->raise(); // the check box is drawn above the picture and the lines
}

void Splash::SplashShow()
{
    using namespace SplashLayout;
    if (!SplashWanted(*m_services.settings))
        return;
    const QString folder = m_services.installationFolder + QStringLiteral("/Splash/");
    const QStringList names = FindOrdinaryFiles(folder + QStringLiteral("*.*"));
    const QString path = folder + names.value(0);
    if (names.isEmpty() || !FileExists(path))
        return;

    setWindowTitle(QStringLiteral("Kelvarro"));
    m_image->move(0, 0);
    if (!loadPicture(path))
        return;
    const float width = PixelsToTwips(m_image->width());
    const float height = PixelsToTwips(m_image->height()) + ExtraHeight;
    m_image->resize(m_image->width(), TwipsToPixels(height));
    resize(TwipsToPixels(width), TwipsToPixels(height));
    const float checkTop = height - PixelsToTwips(m_check->height()) - CheckGap;
    m_check->move(m_check->x(), TwipsToPixels(checkTop));
    placeLines(width, height);

    KeepOffTaskbar(*this);
    // Centred before it shows as well as after: it has no frame, so its size
    // is final now, and a window manager would otherwise map it elsewhere
    // first and let it jump.
    CenterForm(*this);
    show();
    CenterForm(*this);
    // The check box is the one control that takes the keyboard: Space ticks
    // it. Window managers do not focus a splash of their own accord.
    m_check->setFocus();
    activateWindow();
    WaitSeconds(*m_services.clock, m_services.developmentRun ? 0.4 : 4);
    hide();
}

// The picture at its natural size; false (with one warning line) when the
// file is not a picture we can read.
bool Splash::loadPicture(const QString &path)
{
    QImage picture;
    try {
        picture = ReadPictureFile(path);
    } catch (const Failure &failure) {
        qWarning().noquote()
            << QStringLiteral("kelvarro: no splash: %1").arg(failure.description());
        return false;
    }
    m_image->setPixmap(QPixmap::fromImage(picture));
    m_image->resize(picture.size());
    return true;
}

void Splash::placeLines(float width, float height)
{
    using namespace SplashLayout;
    const float right = width - LineInset;
    const float bottom = height - LineInset;
    // A picture beyond the usual far end would leave its frame open.
    const float far = std::max({LineFarEnd, width, height});
    const float ends[4][4] = {
        {0, 0, 0, far},           // Line1: left edge
        {0, far, 0, 0},           // Line2: top edge
        {right, right, 0, far},   // Line3: right edge
        {0, far, bottom, bottom}, // Line4: bottom edge
    };
    for (int i = 0; i < 4; ++i) {
        m_lines[i]->X1 = ends[i][0];
        m_lines[i]->X2 = ends[i][1];
        m_lines[i]->Y1 = ends[i][2];
        m_lines[i]->Y2 = ends[i][3];
    }
    m_lineLayer->update();
}

void Splash::resizeEvent(QResizeEvent *)
{
    m_lineLayer->setGeometry(rect());
}

void Splash::Check1_Click()
{
    SaveShowAgain(*m_services.settings, m_check->isChecked());
}
