#include "ui/shell/Skin.h"
#include "SkinRecordingFramework.h"
#include "ui/main/Frame.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

const QColor White(0xFF, 0xFF, 0xFF);
const QColor ButtonFace(0xD4, 0xD0, 0xC8); // any colour that is not white

// A push button drawn by hand with a label inside, as an outside control
// would be: a button, however it is built.
class DrawnButton : public QAbstractButton {
public:
    explicit DrawnButton(QWidget *parent) : QAbstractButton(parent)
    {
        auto *caption = new QLabel(QStringLiteral("Help"), this);
        caption->setObjectName(QStringLiteral("DrawnCaption"));
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::gray); }
};

void paintWhite(QWidget &w)
{
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, White);
    w.setPalette(palette);
    w.setAutoFillBackground(true);
}

template <typename W> W *add(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// A window with one control of every kind that matters, white like Form1.
std::unique_ptr<QWidget> makeForm()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("Form1"));
    paintWhite(*form);
    // The main window's own frames, and a group box, the other kind of frame.
    auto *frame2 = new Frame(QStringLiteral("Frame 2"), form.get());
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *frame1 = new Frame(QStringLiteral("Frame 1"), form.get());
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *group = add<QGroupBox>(form.get(), "Group1");
    for (QWidget *frame : std::initializer_list<QWidget *>{frame2, frame1, group})
        paintWhite(*frame);
    add<QLabel>(group, "LabelInGroup");
    // Text boxes and push buttons carry colours of their own, so the
    // window's new colour does not reach them by inheritance.
    paintWhite(*add<QLineEdit>(frame2, "Text1"));
    paintWhite(*add<QPushButton>(frame2, "PushButton1"));
    add<QLabel>(frame1, "LabelInFrame");
    add<QCheckBox>(form.get(), "Check1");
    add<QRadioButton>(form.get(), "Option1");
    add<QLabel>(form.get(), "Label1");
    paintWhite(*add<DrawnButton>(form.get(), "PushButton5"));
    auto *plain = add<QWidget>(form.get(), "Panel");
    add<QLabel>(plain, "LabelInPanel");
    auto *other = add<QWidget>(form.get(), "OtherWindow");
    other->setWindowFlags(Qt::Window);
    add<QCheckBox>(other, "CheckInOtherWindow");
    return form;
}

QColor backColor(const QWidget &form, const QString &name)
{
    const QWidget *w = name == form.objectName() ? &form : form.findChild<QWidget *>(name);
    return w ? w->palette().color(QPalette::Window) : QColor();
}

} // namespace

class SkinTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_install;

    QString skinPath() const { return m_install->path() + QStringLiteral("/x/o.cjs"); }
    void writeSkin()
    {
        QVERIFY(QDir(m_install->path()).mkpath(QStringLiteral("x")));
        QFile file(skinPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("QGroupBox { font-style: italic; }\n");
    }

private slots:
    void init() { m_install = std::make_unique<QTemporaryDir>(); }

    void recolorsByKindNotByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("recoloured");
        QTest::newRow("the window") << "Form1" << true;
        QTest::newRow("frame") << "Frame1" << true;
        QTest::newRow("other frame") << "Frame2" << true;
        QTest::newRow("check box") << "Check1" << true;
        QTest::newRow("option button") << "Option1" << true;
        QTest::newRow("label") << "Label1" << true;
        QTest::newRow("label inside a frame") << "LabelInFrame" << true;
        QTest::newRow("group box") << "Group1" << true;
        QTest::newRow("label inside a group box") << "LabelInGroup" << true;
        QTest::newRow("label inside a plain container") << "LabelInPanel" << true;
        QTest::newRow("text box") << "Text1" << false;
        QTest::newRow("push button") << "PushButton1" << false;
        QTest::newRow("hand-drawn push button") << "PushButton5" << false;
        QTest::newRow("caption inside a push button") << "DrawnCaption" << false;
        QTest::newRow("check box of another window") << "CheckInOtherWindow" << false;
    }
    void recolorsByKindNotByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, recoloured);
        writeSkin();
        auto form = makeForm();
        const QColor before = backColor(*form, name);
        QVERIFY(before.isValid());
        SkinRecordingFramework skin;
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QCOMPARE(backColor(*form, name), recoloured ? ButtonFace : before);
        if (recoloured) {
            const QWidget *w =
                name == QLatin1String("Form1") ? form.get() : form->findChild<QWidget *>(name);
            QVERIFY(w->autoFillBackground());
        }
    }

    // The colour shows where it is painted, whichever palette role a kind
    // of control fills its background from.
    void recolouredControlsPaintTheColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("check box") << "Check1";
        QTest::newRow("option button") << "Option1";
        QTest::newRow("label") << "Label1";
        QTest::newRow("frame") << "Frame1";
        QTest::newRow("group box") << "Group1";
    }
    void recolouredControlsPaintTheColour()
    {
        QFETCH(QString, name);
        writeSkin();
        auto form = makeForm();
        QWidget *control = form->findChild<QWidget *>(name);
        control->setGeometry(0, 0, 200, 40);
        SkinRecordingFramework skin;
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        const QImage shot = control->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() - 2, 1), ButtonFace); // clear of any border
    }

    void callsTheComponentFiveTimesInOrderAfterRecolouring()
    {
        writeSkin();
        auto form = makeForm();
        SkinRecordingFramework skin;
        skin.options = 6;
        QColor frameAtFirstCall;
        skin.onFirstCall = [&] { frameAtFirstCall = backColor(*form, QStringLiteral("Frame1")); };
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        const QStringList expected{
            QStringLiteral("LoadSkin(%1, \"\")").arg(skinPath()),
            QStringLiteral("Options"),
            QStringLiteral("SetOptions(7)"),
            QStringLiteral("SetApplyToDialogs(true)"),
            QStringLiteral("SetLockMetrics(true)"),
            QStringLiteral("ApplyWindow(Form1)"),
        };
        QCOMPARE(skin.calls, expected);
        QCOMPARE(frameAtFirstCall, ButtonFace);
    }

    void setsBitZeroOnTopOfTheOptions_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("written");
        QTest::newRow("nothing held") << 0 << 1;
        QTest::newRow("bit 0 already set") << 1 << 1;
        QTest::newRow("other bits kept") << 0x2A << 0x2B;
        QTest::newRow("top bit kept") << int(0x80000000u) << int(0x80000001u);
        QTest::newRow("all bits set") << -1 << -1;
    }
    void setsBitZeroOnTopOfTheOptions()
    {
        QFETCH(int, held);
        QFETCH(int, written);
        writeSkin();
        auto form = makeForm();
        SkinRecordingFramework skin;
        skin.options = held;
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QCOMPARE(skin.calls.value(2), QStringLiteral("SetOptions(%1)").arg(written));
        QCOMPARE(skin.options, written);
    }

    void absentSkinChangesNothing_data()
    {
        QTest::addColumn<QString>("x");     // what "x" is: "", "folder" or "file"
        QTest::addColumn<QString>("entry"); // what lies at `name` inside it
        QTest::addColumn<QString>("name");
        QTest::newRow("no x folder") << ""
                                     << ""
                                     << "";
        QTest::newRow("empty x folder") << "folder"
                                        << ""
                                        << "";
        QTest::newRow("x is a file") << "file"
                                     << ""
                                     << "";
        QTest::newRow("o.cjs is a folder") << "folder"
                                           << "folder"
                                           << "o.cjs";
        QTest::newRow("only a hidden .o.cjs") << "folder"
                                              << "file"
                                              << ".o.cjs";
        QTest::newRow("o.cjs is a dangling link") << "folder"
                                                  << "link"
                                                  << "o.cjs";
        QTest::newRow("o.cjs is a pipe") << "folder"
                                         << "fifo"
                                         << "o.cjs";
    }
    void absentSkinChangesNothing()
    {
        QFETCH(QString, x);
        QFETCH(QString, entry);
        QFETCH(QString, name);
        const QDir root(m_install->path());
        const QString xPath = root.filePath(QStringLiteral("x"));
        const QString where = xPath + QLatin1Char('/') + name;
        if (x == QLatin1String("folder"))
            QVERIFY(root.mkdir(QStringLiteral("x")));
        QFile file(x == QLatin1String("file") ? xPath : where);
        if (x == QLatin1String("file") || entry == QLatin1String("file"))
            QVERIFY(file.open(QIODevice::WriteOnly));
        if (entry == QLatin1String("folder"))
            QVERIFY(root.mkpath(where));
        if (entry == QLatin1String("link"))
            QVERIFY(QFile::link(root.filePath(QStringLiteral("nowhere")), where));
        if (entry == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(where).constData(), 0600), 0);

        auto form = makeForm();
        const QStringList controls{"Form1", "Frame1", "Frame2", "Check1", "Option1", "Label1"};
        QList<QColor> before;
        for (const QString &control : controls)
            before << backColor(*form, control);
        SkinRecordingFramework skin;
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QVERIFY(skin.calls.isEmpty());
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(backColor(*form, controls[i]), before[i]);
        QCOMPARE(backColor(*form, QStringLiteral("Frame1")), White);
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("Label1"))->autoFillBackground());
    }

    void failingComponentLeavesTheWindowUnskinned_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<int>("callsMade");
        QTest::newRow("loading the skin") << "LoadSkin" << 1;
        QTest::newRow("reading the options") << "Options" << 2;
        QTest::newRow("writing the options") << "SetOptions" << 3;
        QTest::newRow("first flag") << "SetApplyToDialogs" << 4;
        QTest::newRow("second flag") << "SetLockMetrics" << 5;
        QTest::newRow("applying to the window") << "ApplyWindow" << 6;
    }
    void failingComponentLeavesTheWindowUnskinned()
    {
        QFETCH(QString, failAt);
        QFETCH(int, callsMade);
        writeSkin();
        auto form = makeForm();
        auto *label = form->findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(!label->testAttribute(Qt::WA_SetPalette));
        SkinRecordingFramework skin;
        skin.failAt = failAt;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^kelvarro: skin not applied: "
                                                               "the component gave up at %1$")
                                                    .arg(failAt)));
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QCOMPARE(skin.calls.size(), callsMade);
        for (const char *name : {"Form1", "Frame1", "Frame2", "Group1"})
            QCOMPARE(backColor(*form, QLatin1String(name)), White);
        QVERIFY(form->findChild<QWidget *>(QStringLiteral("Frame1"))->autoFillBackground());
        // A label that had no colour of its own gets none back, and no fill.
        QVERIFY(!label->testAttribute(Qt::WA_SetPalette));
        QVERIFY(!label->autoFillBackground());
    }
};

QTEST_MAIN(SkinTest)
#include "SkinTest.moc"
