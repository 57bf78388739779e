/*
 * Checks ApplySkin against a SkinRecordingFramework and a widget tree from makeForm. When x/o.cjs
 * in the install folder is a regular file, ApplySkin first recolours the window's own
 * background-painting controls to the given button face, then calls the component six times:
 * LoadSkin, Options, SetOptions with bit 0 added, SetApplyToDialogs(true), SetLockMetrics(true)
 * and ApplyWindow. When that path is absent or is a folder, a dangling link or a pipe, the
 * component is never called and nothing is recoloured. When the component throws, ApplySkin logs a
 * warning and puts the original colours back.
 */
#include "ui/shell/Skin.h"
#include "SkinRecordingFramework.h"
#include "ui/main/Frame.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

const QColor White(Qt::white);
const QColor ButtonFace(0xD4, 0xD0, 0xC8);

// Every control of the window carries a colour of its own, as Form1's do.
template <typename W> W *add(W *w, const char *name)
{
    // Each control gets its own white Window colour and a 90 × 30 size, so a recoloured control
    // differs visibly from one left alone.
    w->setObjectName(QLatin1String(name));
    w->setGeometry(0, 0, 90, 30);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, White);
    w->setPalette(palette);
    return w;
}

// One control of every kind that matters, plus a control built of others
// and a second window, which must be left alone.
std::unique_ptr<QWidget> makeForm()
{
    auto form = std::make_unique<QWidget>();
    add(form.get(), "Form1");
    auto *frame = add(new Frame(QStringLiteral("Frame"), form.get()), "Frame1");
    add(new QLineEdit(frame), "Text1");
    add(new QLabel(frame), "LabelInFrame");
    auto *group = add(new QGroupBox(form.get()), "Group1");
    add(new QLabel(group), "LabelInGroup");
    add(new QCheckBox(form.get()), "Check1");
    add(new QRadioButton(form.get()), "Option1");
    add(new QLabel(form.get()), "Label1");
    auto *button = add(new QPushButton(form.get()), "PushButton1");
    // A label inside the push button stands for a control built from others; it is not given a
    // palette of its own.
    new QLabel(QStringLiteral("inside"), button);
    button->findChild<QLabel *>()->setObjectName(QStringLiteral("InsideButton"));
    auto *panel = add(new QWidget(form.get()), "Panel");
    add(new QLabel(panel), "LabelInPanel");
    // Still a child of the form, so findChild reaches it, but its window flag makes it a separate
    // window that must keep its colours.
    auto *other = add(new QWidget(form.get()), "OtherWindow");
    other->setWindowFlags(Qt::Window);
    add(new QCheckBox(other), "CheckInOtherWindow");
    return form;
}

QWidget *find(QWidget &form, const QString &name)
{
    // findChild searches only below the form, so the form's own name is matched here first.
    return name == form.objectName() ? &form : form.findChild<QWidget *>(name);
}

} // namespace

class SkinTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_install;

    QString skinPath() const { return m_install->filePath(QStringLiteral("x/o.cjs")); }
    void writeSkin()
    {
        // writeSkin leaves an empty o.cjs; only its presence matters, since the recording
        // component never reads it.
        QVERIFY(QDir(m_install->path()).mkpath(QStringLiteral("x")));
        QFile file(skinPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    // A new install folder for every test function and data row, so no earlier skin file or pipe
    // remains.
    void init() { m_install = std::make_unique<QTemporaryDir>(); }

    void recoloursByKindNotByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("recoloured");
        for (const char *name : {"Form1", "Frame1", "Group1", "Check1", "Option1", "Label1",
                                 "LabelInFrame", "LabelInGroup", "LabelInPanel"})
            QTest::newRow(name) << name << true;
        // Left alone: the text box, the push button, the label inside it, and anything in the
        // other window.
        for (const char *name : {"Text1", "PushButton1", "InsideButton", "CheckInOtherWindow"})
            QTest::newRow(name) << name << false;
    }
    void recoloursByKindNotByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, recoloured);
        writeSkin();
        auto form = makeForm();
        QWidget *w = find(*form, name);
        const QColor before = w->palette().color(QPalette::Window);
        SkinRecordingFramework skin;
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QCOMPARE(w->palette().color(QPalette::Window), recoloured ? ButtonFace : before);
        // The pixel check applies only to child controls, not to the form itself.
        if (recoloured && !w->isWindow()) {
            // The colour shows where the control paints its background.
            const QImage shot = w->grab().toImage();
            // A pixel near the top-right corner (width - 2, 1), away from any text the control
            // draws.
            QCOMPARE(shot.pixelColor(shot.width() - 2, 1), ButtonFace);
        }
    }

    void callsTheComponentFiveTimesAfterRecolouring_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("written");
        QTest::newRow("nothing held") << 0 << 1;
        QTest::newRow("bit 0 already set") << 1 << 1;
        // SetOptions writes the held value with bit 0 added: 0x2A | 1 = 0x2B, 1 stays 1, and the
        // top bit survives as 0x80000001.
        QTest::newRow("other bits kept") << 0x2A << 0x2B;
        QTest::newRow("top bit kept") << int(0x80000000u) << int(0x80000001u);
    }
    void callsTheComponentFiveTimesAfterRecolouring()
    {
        QFETCH(int, held);
        QFETCH(int, written);
        writeSkin();
        auto form = makeForm();
        SkinRecordingFramework skin;
        skin.options = held;
        QColor frameAtFirstCall;
        // Reads Frame1's colour when the first component call starts, to show that recolouring
        // comes before LoadSkin.
        skin.onFirstCall = [&] {
            frameAtFirstCall =
                find(*form, QStringLiteral("Frame1"))->palette().color(QPalette::Window);
        };
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QCOMPARE(
            skin.calls,
            (QStringList{QStringLiteral("LoadSkin(%1, \"\")").arg(skinPath()), "Options()",
                         QStringLiteral("SetOptions(%1)").arg(written), "SetApplyToDialogs(true)",
                         "SetLockMetrics(true)", "ApplyWindow(Form1)"}));
        QCOMPARE(frameAtFirstCall, ButtonFace);
    }

    void absentSkinChangesNothing_data()
    {
        QTest::addColumn<QString>("entry"); // what stands at `name` in "x"
        QTest::addColumn<QString>("name");
        // An empty entry creates nothing at all, not even the x folder.
        QTest::newRow("no x folder") << ""
                                     << "";
        QTest::newRow("o.cjs is a folder") << "folder"
                                           << "o.cjs";
        QTest::newRow("only a hidden .o.cjs") << "file"
                                              << ".o.cjs";
        QTest::newRow("o.cjs is a dangling link") << "link"
                                                  << "o.cjs";
        QTest::newRow("o.cjs is a pipe") << "fifo"
                                         << "o.cjs";
    }
    void absentSkinChangesNothing()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        const QString where = m_install->filePath(QStringLiteral("x/") + name);
        if (!entry.isEmpty())
            QVERIFY(QDir(m_install->path()).mkdir(QStringLiteral("x")));
        if (entry == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(where));
        if (entry == QLatin1String("file"))
            QVERIFY(QFile(where).open(QIODevice::WriteOnly));
        if (entry == QLatin1String("link"))
            QVERIFY(QFile::link(m_install->filePath(QStringLiteral("nowhere")), where));
        if (entry == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(where).constData(), 0600), 0);

        auto form = makeForm();
        const QPalette label = find(*form, QStringLiteral("Label1"))->palette();
        SkinRecordingFramework skin;
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QVERIFY(skin.calls.isEmpty());
        // Frame1 keeps its white background, Label1 keeps its whole palette, and the form's
        // background fill stays off.
        QCOMPARE(find(*form, QStringLiteral("Frame1"))->palette().color(QPalette::Window), White);
        QCOMPARE(find(*form, QStringLiteral("Label1"))->palette(), label);
        QVERIFY(!find(*form, QStringLiteral("Form1"))->autoFillBackground());
    }

    void failingComponentLeavesTheWindowUnskinned_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<int>("callsMade");
        // callsMade is the failing member's place in the sequence: LoadSkin is first, SetOptions
        // third and ApplyWindow sixth, and the failing call is counted because the call is
        // recorded before it throws.
        QTest::newRow("loading the skin") << "LoadSkin" << 1;
        QTest::newRow("writing the options") << "SetOptions" << 3;
        QTest::newRow("applying to the window") << "ApplyWindow" << 6;
    }
    void failingComponentLeavesTheWindowUnskinned()
    {
        QFETCH(QString, failAt);
        QFETCH(int, callsMade);
        writeSkin();
        auto form = makeForm();
        QWidget *panelLabel = find(*form, QStringLiteral("LabelInPanel"));
        // A default palette, so it can be seen whether ApplySkin leaves a palette set on it after
        // undoing.
        panelLabel->setPalette(QPalette()); // no colour of its own
        SkinRecordingFramework skin;
        skin.failAt = failAt;
        // The warning is the fixed prefix followed by the Failure's description.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("kelvarro: skin not applied: "
                                                                     "the component gave up at %1")
                                                          .arg(failAt)));
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QCOMPARE(skin.calls.size(), callsMade);
        for (const char *name : {"Form1", "Frame1", "Group1", "Check1"})
            QCOMPARE(find(*form, QLatin1String(name))->palette().color(QPalette::Window), White);
        // After undoing, the panel label has neither a palette of its own nor background filling.
        QVERIFY(!panelLabel->testAttribute(Qt::WA_SetPalette));
        QVERIFY(!panelLabel->autoFillBackground());
    }
};

QTEST_MAIN(SkinTest)
#include "SkinTest.moc"
