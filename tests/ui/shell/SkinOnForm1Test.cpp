/*
 * Builds the real Form1 with every service pointing at one IdleSeams object, applies the skin
 * installed beside the program through ApplySkin and a real StyleSheetSkinFramework, and checks
 * the outcome. Every child control's geometry recorded beforehand must be unchanged afterwards,
 * and the form must stay 536 × 192. The frames must show the button-face colour beside their
 * captions, the push buttons must show white at their left edge, and the text box must keep the
 * base colour while looking different from before. The application style sheet is cleared at the
 * end so nothing carries over.
 */
#include "shell/Clock.h"
#include "shell/DesktopShell.h"
#include "shell/MessageBoxes.h"
#include "shell/OpenFileDialog.h"
#include "shell/RandomDraw.h"
#include "ui/main/Form1.h"
#include "ui/shell/Skin.h"
#include "ui/shell/SkinFrameworkStyleSheet.h"

#include <QApplication>
#include <QTest>

namespace {

// The window's seams, none of which this test reaches.
struct IdleSeams : MessageBoxes, OpenFileDialog, DesktopShell, Clock, RandomDraw {
    // Each seam answers at once with a fixed value, so nothing waits for a user, a browser or the
    // clock.
    int MsgBox(const QString &, int, const QString &) override { return Ok; }
    QString chooseFile(const QString &, const QStringList &) override { return {}; }
    bool openAddress(const QString &) override { return false; }
    bool showFolder(const QString &) override { return false; }
    double secondsSinceMidnight() override { return 0; }
    qint64 monotonicMilliseconds() override { return 0; }
    void seed(double) override {}
    double next() override { return 0.5; }
};

// A negative x counts from the right edge, so -4 reads four pixels in from it; a negative y reads
// the middle row.
QColor pixel(QWidget *w, int x, int y)
{
    const QImage shot = w->grab().toImage();
    return shot.pixelColor(x < 0 ? shot.width() + x : x, y < 0 ? shot.height() / 2 : y);
}

} // namespace

// The skin the build installs beside the program, on the real main window.
class SkinOnForm1Test : public QObject {
    Q_OBJECT

private slots:
    void installedSkinRecoloursTheFramesAndKeepsTheLayout()
    {
        IdleSeams seams;
        Services services;
        services.boxes = &seams;
        services.openFileDialog = &seams;
        services.shell = &seams;
        services.clock = &seams;
        services.random = &seams;
        Form1 form(services);
        const auto control = [&](const char *name) {
            return form.findChild<QWidget *>(QLatin1String(name));
        };
        const QList<QWidget *> controls = form.findChildren<QWidget *>();
        QList<QRect> geometry;
        for (QWidget *w : controls)
            geometry << w->geometry();
        // Captured before skinning, so the skinned text box can be shown to look different.
        const QImage unskinnedBox = control("Text1")->grab().toImage();
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);

        // buttonFace is the colour ApplySkin is asked to give the window's frames and background.
        ApplySkin(form, *new StyleSheetSkinFramework(&form),
                  qEnvironmentVariable("KELVARRO_BIN_DIR"), buttonFace);

        // A non-empty application style sheet shows that the installed o.cjs in the x folder was
        // found and applied application-wide.
        QVERIFY2(!qApp->styleSheet().isEmpty(), "the build installs x/o.cjs");
        QCOMPARE(form.size(), QSize(536, 192));
        // Controls and their geometries were collected in the same order, so index i pairs each
        // control with its old rectangle.
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), geometry[i]);
        QCOMPARE(form.palette().color(QPalette::Window), buttonFace);
        QCOMPARE(pixel(control("Frame1"), -4, 2), buttonFace); // beside the caption
        QCOMPARE(pixel(control("Frame2"), -4, 2), buttonFace);
        for (const char *name : {"PushButton1", "PushButton3", "PushButton5"})
            QCOMPARE(pixel(control(name), 3, -1), QColor(Qt::white));
        QCOMPARE(pixel(control("Text1"), 200, -1), QApplication::palette().color(QPalette::Base));
        QVERIFY(control("Text1")->grab().toImage() != unskinnedBox); // the skin shows
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(SkinOnForm1Test)
#include "SkinOnForm1Test.moc"
