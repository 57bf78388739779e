#include "shell/Clock.h"
#include "shell/DesktopShell.h"
#include "shell/MessageBoxes.h"
#include "shell/OpenFileDialog.h"
#include "shell/RandomDraw.h"
#include "ui/main/Form1.h"
#include "ui/shell/Skin.h"
#include "ui/shell/SkinFrameworkStyleSheet.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The window's seams, none of which these tests reach.
struct IdleSeams : MessageBoxes, OpenFileDialog, DesktopShell, Clock, RandomDraw {
    int MsgBox(const QString &, int, const QString &) override { return Ok; }
    QString chooseFile(const QString &, const QStringList &) override { return {}; }
    bool openAddress(const QString &) override { return false; }
    bool showFolder(const QString &) override { return false; }
    double secondsSinceMidnight() override { return 0; }
    qint64 monotonicMilliseconds() override { return 0; }
    void seed(double) override {}
    double next() override { return 0.5; }
};

const char *const Controls[] = {"PushButton5", "Frame2",      "Text1",
                                "PushButton1", "Frame1",      "Text2",
                                "PushButton2", "PushButton3", "PushButton6"};

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace

// The skin the build installs, on the real main window.
class SkinOnForm1Test : public QObject {
    Q_OBJECT

    IdleSeams m_seams;
    std::unique_ptr<Form1> m_form;

    QWidget *control(const char *name) { return m_form->findChild<QWidget *>(QLatin1String(name)); }

private slots:
    void init()
    {
        Services services;
        services.boxes = &m_seams;
        services.openFileDialog = &m_seams;
        services.shell = &m_seams;
        services.clock = &m_seams;
        services.random = &m_seams;
        m_form = std::make_unique<Form1>(services);
    }
    void cleanup()
    {
        m_form.reset();
        qApp->setStyleSheet(QString());
    }

    void installedSkinRecoloursTheFramesAndKeepsTheLayout()
    {
        const QString bin = qEnvironmentVariable("KELVARRO_BIN_DIR");
        QVERIFY2(QFile::exists(bin + QStringLiteral("/x/o.cjs")), "the build installs x/o.cjs");
        QHash<QString, QRect> geometry;
        for (const char *name : Controls)
            geometry.insert(QLatin1String(name), control(name)->geometry());
        const QColor boxBase = control("Text1")->palette().color(QPalette::Base);
        const QImage unskinnedBox = control("Text1")->grab().toImage();

        auto *skin = new StyleSheetSkinFramework(m_form.get());
        ApplySkin(*m_form, *skin, bin, buttonFace());

        QVERIFY(!qApp->styleSheet().isEmpty());
        QCOMPARE(m_form->size(), QSize(536, 192));
        for (const char *name : Controls)
            QCOMPARE(control(name)->geometry(), geometry.value(QLatin1String(name)));
        for (const char *name : {"Frame1", "Frame2"}) {
            QCOMPARE(control(name)->palette().color(QPalette::Window), buttonFace());
            const QImage frame = control(name)->grab().toImage();
            QCOMPARE(frame.pixelColor(frame.width() - 4, 2), buttonFace()); // beside the caption
        }
        QCOMPARE(m_form->palette().color(QPalette::Window), buttonFace());
        for (const char *name : {"PushButton1", "PushButton3", "PushButton5"}) {
            const QImage button = control(name)->grab().toImage();
            QCOMPARE(button.pixelColor(3, button.height() / 2), QColor(Qt::white));
        }
        for (const char *name : {"Text1", "Text2"}) {
            QCOMPARE(control(name)->palette().color(QPalette::Base), boxBase);
            const QImage box = control(name)->grab().toImage();
            QCOMPARE(box.pixelColor(box.width() / 2, box.height() / 2), boxBase);
        }
        // The skin itself shows: the path boxes are drawn differently.
        QVERIFY(control("Text1")->grab().toImage() != unskinnedBox);
    }

    void noSkinLeavesTheWindowWhite()
    {
        QTemporaryDir install;
        auto *skin = new StyleSheetSkinFramework(m_form.get());
        ApplySkin(*m_form, *skin, install.path(), buttonFace());
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(m_form->palette().color(QPalette::Window), QColor(Qt::white));
        for (const char *name : {"Frame1", "Frame2"})
            QCOMPARE(control(name)->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(skin->Options(), 0);
    }
};

QTEST_MAIN(SkinOnForm1Test)
#include "SkinOnForm1Test.moc"
