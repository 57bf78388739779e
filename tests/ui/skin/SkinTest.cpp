// The skin: ApplySkin's recolouring and its five calls to the component, our
// style-sheet component, and the installed skin on the real main window.
#include "ui/skin/Skin.h"
#include "base/Failure.h"
#include "support/FileFixtures.h"
#include "support/ScriptedServices.h"
#include "ui/main/Frame.h"
#include "ui/skin/SkinFrameworkStyleSheet.h"

#include <QtTest>
#include <QtWidgets>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QColor White(Qt::white);
const QColor ButtonFace(0xD4, 0xD0, 0xC8);
const QColor Skinned(0x12, 0x34, 0x56);
// A sound sheet with a byte-order mark and braces in comments and strings,
// which recolours text boxes and would resize frames and buttons.
const QByteArray Sheet = "\xEF\xBB\xBF/* } { */ QLabel[text=\"{\"] { color: blue; }\n"
                         "QLabel[text='it\\'s'] { /* } */ }\n"
                         "QLineEdit { background-color: #123456; border: none; }\n"
                         "QGroupBox { min-height: 90px; } QPushButton { min-height: 60px; }\n";
const QStringList Recoloured{"Form1",  "Frame1",       "Group1",       "Check1",      "Option1",
                             "Label1", "LabelInFrame", "LabelInGroup", "LabelInPanel"};
const QStringList KeptAsTheyAre{"Text1", "PushButton1", "InsideButton", "CheckInOtherWindow"};

// A skin component that writes down every call in order, and fails at `failAt`.
struct RecordingSkin : SkinFramework {
    mutable QStringList calls;
    int options = 0;
    QString failAt;
    QWidget *watched = nullptr;
    mutable QColor watchedAtFirstCall; // the watched control's colour at the first call

    void LoadSkin(const QString &path, const QString &extra) override
    {
        record("LoadSkin", path + ", \"" + extra + '"');
    }
    int Options() const override
    {
        record("Options", {});
        return options;
    }
    void SetOptions(int value) override { record("SetOptions", QString::number(options = value)); }
    void SetApplyToDialogs(bool on) override { record("SetApplyToDialogs", on ? "true" : "false"); }
    void SetLockMetrics(bool on) override { record("SetLockMetrics", on ? "true" : "false"); }
    void ApplyWindow(QWidget &window) override { record("ApplyWindow", window.objectName()); }
    void record(const char *member, const QString &arguments) const
    {
        if (calls.isEmpty() && watched)
            watchedAtFirstCall = watched->palette().color(QPalette::Window);
        calls << u"%1(%2)"_s.arg(QLatin1String(member), arguments);
        if (failAt == QLatin1String(member))
            throw Failure(u"the component gave up at %1"_s.arg(failAt));
    }
};

// Named and placed, with a colour of its own, as Form1's controls have.
template <typename W> W *add(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(0, 0, 90, 30);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, White);
    w->setPalette(palette);
    return w;
}

// One control of every kind that matters (a label without a colour of its
// own among them), plus a control built of others and a second window, which
// must be left alone.
std::unique_ptr<QWidget> makeForm()
{
    auto form = std::make_unique<QWidget>();
    add(form.get(), "Form1");
    auto *frame = add(new Frame(u"Frame"_s, form.get()), "Frame1");
    add(new QLineEdit(frame), "Text1");
    add(new QLabel(frame), "LabelInFrame");
    add(new QLabel(add(new QGroupBox(form.get()), "Group1")), "LabelInGroup");
    add(new QCheckBox(form.get()), "Check1");
    add(new QRadioButton(form.get()), "Option1");
    add(new QLabel(form.get()), "Label1");
    add(new QLabel(add(new QPushButton(form.get()), "PushButton1")), "InsideButton");
    add(new QLabel(add(new QWidget(form.get()), "Panel")), "LabelInPanel")->setPalette(QPalette());
    add(new QCheckBox(add(new QWidget(form.get(), Qt::Window), "OtherWindow")),
        "CheckInOtherWindow");
    return form;
}

QWidget *find(QWidget &form, const QString &name)
{
    return name == form.objectName() ? &form : form.findChild<QWidget *>(name);
}

// Each control's background (Window, and the role it fills from) and, with
// `flags`, whether it has a palette of its own and fills its background.
QStringList looks(QWidget &form, bool flags = true)
{
    QStringList all;
    for (const QString &name : Recoloured + KeptAsTheyAre) {
        const QWidget *w = find(form, name);
        all << u"%1 %2/%3"_s.arg(name, w->palette().color(QPalette::Window).name(),
                                 w->palette().color(w->backgroundRole()).name()) +
                   (flags ? u" own=%1 fill=%2"_s.arg(w->testAttribute(Qt::WA_SetPalette))
                                .arg(w->autoFillBackground())
                          : QString());
    }
    return all;
}

QList<QRect> geometries(const QWidget &window)
{
    QList<QRect> all;
    for (const QWidget *w : window.findChildren<QWidget *>())
        all << w->geometry();
    return all;
}

// A pixel as the control draws it; x < 0 counts from the right, y < 0 is the middle row.
QColor pixel(QWidget &w, int x, int y = -1)
{
    const QImage shot = w.grab().toImage();
    return shot.pixelColor(x < 0 ? shot.width() + x : x, y < 0 ? shot.height() / 2 : y);
}

} // namespace

class SkinTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_install;

    QString skinPath(const QString &name = u"o.cjs"_s) const
    {
        return m_install->filePath(u"x/"_s + name);
    }
    // Puts a "file", "folder", dangling "link" or "fifo" at x/name.
    bool make(const QString &kind, const QString &name, const QByteArray &bytes = {}) const
    {
        const QString path = skinPath(name);
        return QDir(m_install->path()).mkpath(u"x"_s) &&
               (kind == "file"     ? fixtures::writeFile(path, bytes)
                : kind == "folder" ? QDir().mkdir(path)
                : kind == "link"   ? QFile::link(m_install->filePath(u"nowhere"_s), path)
                                   : ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }
    QString write(const QByteArray &bytes) const
    {
        if (!make(u"file"_s, u"o.cjs"_s, bytes))
            qFatal("cannot write the skin fixture");
        return skinPath();
    }

private slots:
    void init()
    {
        m_install = std::make_unique<QTemporaryDir>();
        QTest::failOnWarning(QRegularExpression(u"^kelvarro: "_s));
    }
    void cleanup() { qApp->setStyleSheet(QString()); }

    // Recoloured by kind, not by name, before the component's first call;
    // SetOptions keeps every bit the component holds and sets bit 0.
    void recoloursThenCallsTheComponentFiveTimes_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("written");
        QTest::newRow("nothing held") << 0 << 1;
        QTest::newRow("bit 0 already set") << 1 << 1;
        QTest::newRow("other bits kept") << 0x2A << 0x2B;
        QTest::newRow("top bit kept") << int(0x80000000u) << int(0x80000001u);
    }
    void recoloursThenCallsTheComponentFiveTimes()
    {
        QFETCH(int, held);
        QFETCH(int, written);
        write({});
        auto form = makeForm();
        QStringList expected = looks(*form, false);
        for (qsizetype i = 0; i < Recoloured.size(); ++i)
            expected[i] = u"%1 %2/%2"_s.arg(Recoloured[i], ButtonFace.name());
        RecordingSkin skin;
        skin.options = held;
        skin.watched = find(*form, u"Frame1"_s);
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QCOMPARE(looks(*form, false), expected);
        for (const QString &name : Recoloured.mid(1)) // it shows where each control paints
            QVERIFY2(pixel(*find(*form, name), -2, 1) == ButtonFace, qPrintable(name));
        QCOMPARE(skin.calls,
                 (QStringList{"LoadSkin(" + skinPath() + ", \"\")", "Options()",
                              u"SetOptions(%1)"_s.arg(written), "SetApplyToDialogs(true)",
                              "SetLockMetrics(true)", "ApplyWindow(Form1)"}));
        QCOMPARE(skin.watchedAtFirstCall, ButtonFace);
    }

    // Without the skin file (an ordinary file) nothing changes and the
    // component is not called; when it fails, one warning line, and the
    // colours go back as they were.
    void leavesTheWindowAsItWas_data()
    {
        QTest::addColumn<QString>("kind"); // what stands at x/name; "": not even the x folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<int>("callsMade");
        const auto row = [](const char *row, const char *kind, const char *name,
                            const char *failAt = "", int callsMade = 0) {
            QTest::newRow(row) << kind << name << failAt << callsMade;
        };
        row("no x folder", "", "");
        row("o.cjs is a folder", "folder", "o.cjs");
        row("only a hidden .o.cjs", "file", ".o.cjs");
        row("o.cjs is a dangling link", "link", "o.cjs");
        row("o.cjs is a pipe", "fifo", "o.cjs");
        row("fails at loading the skin", "file", "o.cjs", "LoadSkin", 1);
        row("fails at writing the options", "file", "o.cjs", "SetOptions", 3);
        row("fails at applying to the window", "file", "o.cjs", "ApplyWindow", 6);
    }
    void leavesTheWindowAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, failAt);
        QFETCH(int, callsMade);
        QVERIFY(kind.isEmpty() || make(kind, name));
        auto form = makeForm();
        const QStringList before = looks(*form);
        RecordingSkin skin;
        skin.failAt = failAt;
        if (!failAt.isEmpty())
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable("kelvarro: skin not applied: the component gave up at " + failAt));
        ApplySkin(*form, skin, m_install->path(), ButtonFace);
        QCOMPARE(skin.calls.size(), callsMade);
        QCOMPARE(looks(*form), before);
    }

    void refusesSkinFilesItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        const auto row = [](const char *row, const QByteArray &bytes, const char *reason) {
            QTest::newRow(row) << bytes << reason;
        };
        row("missing", {}, "^cannot read .*/nothing-here: ");
        row("not UTF-8", "QLabel { color: \xff; }", "is not UTF-8 text$");
        row("too large", QByteArray(StyleSheetSkinFramework::MaximumFileSize + 1, ' '),
            "is larger than 1048576 bytes$");
        row("plain text", "not a skin", ": line 1: a selector without a block$");
        row("block not closed", "QLabel { }\nQFrame {\n", ": line 2: a block that is not closed$");
        row("stray brace", "QLabel { }\n}", ": line 2: a closing brace without a block$");
        row("nested block", "QLabel { QFrame { } }", ": line 1: a block inside a block$");
        row("comment not closed", "QLabel { }\n/* open\n",
            ": line 2: a comment that is not closed$");
        row("string over a line", "QLabel[text=\"x\n\"] {}",
            ": line 1: a string that is not closed$");
        row("NUL", QByteArray("QLabel { }\n\0", 12), ": line 2: a NUL character$");
    }
    void refusesSkinFilesItCannotUse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        StyleSheetSkinFramework skin;
        try {
            skin.LoadSkin(bytes.isEmpty() ? skinPath(u"nothing-here"_s) : write(bytes), QString());
            QFAIL("LoadSkin accepted the file");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(QRegularExpression(reason)),
                     qPrintable(failure.description()));
        }
        QWidget window; // nothing loaded: applying fails too, and changes nothing
        skin.SetOptions(SkinFramework::OptionSkinOn);
        QVERIFY_THROWS_EXCEPTION(Failure, skin.ApplyWindow(window));
        QCOMPARE(window.styleSheet(), QString());
    }

    // Bit 0 of the options switches the skin on (the other bits mean
    // nothing); the extra rules win over the file's; with metrics locked no
    // control moves or changes size, and a fixed window keeps its size anyway.
    void restylesTheWindowOrTheWholeApplication_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("forDialogs");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QColor>("colour"); // of the text box; invalid: as it was
        QTest::newRow("the window only") << 1 << false << true << QString() << Skinned;
        QTest::newRow("dialogs too") << 1 << true << true << QString() << Skinned;
        QTest::newRow("metrics free") << 1 << false << false << QString() << Skinned;
        QTest::newRow("extra rules win")
            << 1 << false << true << "QLineEdit { background: #654321; }"
            << QColor(0x65, 0x43, 0x21);
        QTest::newRow("switched off") << 0x6 << true << false << QString() << QColor();
    }
    void restylesTheWindowOrTheWholeApplication()
    {
        QFETCH(int, options);
        QFETCH(bool, forDialogs);
        QFETCH(bool, lock);
        QFETCH(QString, extra);
        QFETCH(QColor, colour);
        auto form = makeForm();
        form->setFixedSize(300, 120);
        QWidget &box = *find(*form, u"Text1"_s);
        const QColor unskinned = pixel(box, 40);
        const QList<QRect> before = geometries(*form);
        StyleSheetSkinFramework skin;
        QCOMPARE(skin.objectName(), u"SkinFramework1"_s);
        skin.LoadSkin(write(Sheet), extra);
        skin.SetOptions(options);
        skin.SetApplyToDialogs(forDialogs);
        skin.SetLockMetrics(lock);
        skin.ApplyWindow(*form);
        QCOMPARE(pixel(box, 40), colour.isValid() ? colour : unskinned);
        QLineEdit later; // a window opened afterwards, like a message box
        later.resize(100, 23);
        QCOMPARE(pixel(later, 40) == Skinned, forDialogs && colour.isValid());
        // Without its byte-order mark, or not at all when switched off.
        QCOMPARE((form->styleSheet() + qApp->styleSheet()).startsWith("/* } { */"),
                 colour.isValid());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(geometries(*form) == before, lock || !colour.isValid());
        QCOMPARE(form->size(), QSize(300, 120));
    }

    // The skin the build installs beside the program, on the real main window.
    void installedSkinRecoloursForm1AndKeepsItsLayout()
    {
        ScriptedServices seams;
        Form1 form(seams.services());
        const QList<QRect> before = geometries(form);
        const QImage unskinnedBox = find(form, u"Text1"_s)->grab().toImage();
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);

        ApplySkin(form, *new StyleSheetSkinFramework(&form),
                  qEnvironmentVariable("KELVARRO_BIN_DIR"), buttonFace);

        QVERIFY2(!qApp->styleSheet().isEmpty(), "the build installs x/o.cjs");
        QCOMPARE(form.size(), QSize(536, 192));
        QCOMPARE(geometries(form), before);
        QCOMPARE(form.palette().color(QPalette::Window), buttonFace);
        QCOMPARE(pixel(*find(form, u"Frame1"_s), -4, 2), buttonFace); // beside the caption
        QCOMPARE(pixel(*find(form, u"Frame2"_s), -4, 2), buttonFace);
        for (const char *name : {"PushButton1", "PushButton3", "PushButton5"})
            QCOMPARE(pixel(*find(form, QLatin1String(name)), 3), QColor(Qt::white));
        QCOMPARE(pixel(*find(form, u"Text1"_s), 200),
                 QApplication::palette().color(QPalette::Base));
        QVERIFY(find(form, u"Text1"_s)->grab().toImage() != unskinnedBox); // the skin shows
    }
};

QTEST_MAIN(SkinTest)
#include "SkinTest.moc"
