/*
 * Exercises StyleSheetSkinFramework, which loads a style-sheet skin file plus extra rules and,
 * once switched on, applies them to one window or to the whole application. Each slot writes its
 * sheet to o.cjs in one temporary folder, loads it through prepare or LoadSkin, applies it to a
 * small window with a group box, a line edit and a button, and judges the result by sampled pixels
 * or by geometry. A refused file throws Failure with a description, and applying after a refusal
 * throws as well. cleanup clears the application style sheet, so a skin applied application-wide
 * cannot leak into the next slot.
 */
#include "ui/shell/SkinFrameworkStyleSheet.h"
#include "shell/Failure.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The colour the sheet below gives the line edit, so a sampled pixel shows whether the skin took
// effect.
const QColor Skinned(0x12, 0x34, 0x56);
const QByteArray SkinnedBoxes = "QLineEdit { background-color: #123456; border: none; }\n";

struct Window {
    QWidget window;
    QGroupBox *frame = new QGroupBox(QStringLiteral("Frame"), &window);
    QLineEdit *box = new QLineEdit(frame);
    QPushButton *button = new QPushButton(QStringLiteral("Start"), &window);
    Window()
    {
        window.setFixedSize(300, 120);
        frame->setGeometry(8, 8, 284, 53);
        box->setGeometry(16, 20, 200, 23);
        button->setGeometry(8, 80, 284, 27);
    }
};

// Grabs the widget and returns its centre pixel; for a line edit that pixel lies in the field's
// background.
QColor middleOf(QWidget &w)
{
    const QImage image = w.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class SkinFrameworkStyleSheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every call overwrites the same o.cjs; a failed or short write ends the whole run.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("o.cjs"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the skin fixture");
        return path;
    }
    // Loaded and switched on, as ApplySkin leaves the component.
    void prepare(StyleSheetSkinFramework &skin, const QByteArray &bytes, bool forDialogs,
                 bool lock = true, const QString &extra = {})
    {
        skin.LoadSkin(write(bytes), extra);
        skin.SetOptions(SkinFramework::OptionSkinOn);
        skin.SetApplyToDialogs(forDialogs);
        skin.SetLockMetrics(lock);
    }

private slots:
    // Runs after every slot, because a skin applied with dialogs on sets the application's own
    // style sheet.
    void cleanup() { qApp->setStyleSheet(QString()); }

    void refusesSkinFilesItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        // Empty bytes mean the path names a file that is never created.
        QTest::newRow("missing") << QByteArray() << "^cannot read .*/nothing-here: ";
        QTest::newRow("not UTF-8") << QByteArray("QLabel { color: \xff; }") << "is not UTF-8 text$";
        // One byte over the limit; the expected message shows the limit is 1048576 bytes.
        QTest::newRow("too large") << QByteArray(StyleSheetSkinFramework::MaximumFileSize + 1, ' ')
                                   << "is larger than 1048576 bytes$";
        QTest::newRow("plain text")
            << QByteArray("not a skin") << ": line 1: a selector without a block$";
        QTest::newRow("block not closed")
            << QByteArray("QLabel { }\nQFrame {\n") << ": line 2: a block that is not closed$";
        QTest::newRow("stray brace")
            << QByteArray("QLabel { }\n}") << ": line 2: a closing brace without a block$";
        QTest::newRow("nested block")
            << QByteArray("QLabel { QFrame { } }") << ": line 1: a block inside a block$";
        QTest::newRow("comment not closed")
            << QByteArray("QLabel { }\n/* open\n") << ": line 2: a comment that is not closed$";
        QTest::newRow("string over a line")
            << QByteArray("QLabel[text=\"x\n\"] {}") << ": line 1: a string that is not closed$";
        // The explicit length of 12 keeps the trailing NUL, which the literal would otherwise end
        // on.
        QTest::newRow("NUL") << QByteArray("QLabel { }\n\0", 12) << ": line 2: a NUL character$";
    }
    void refusesSkinFilesItCannotUse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path =
            bytes.isEmpty() ? m_dir.filePath(QStringLiteral("nothing-here")) : write(bytes);
        StyleSheetSkinFramework skin;
        try {
            skin.LoadSkin(path, QString());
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

    void acceptsTrickyButSoundSheets()
    {
        Window w;
        StyleSheetSkinFramework skin;
        // The sheet starts with a UTF-8 byte-order mark and hides braces inside strings, an
        // escaped quote and comments, all of which must load.
        prepare(skin,
                "\xEF\xBB\xBF/* } { */ QLabel[text=\"{\"] { color: blue; }\n"
                "QLabel[text='it\\'s'] { /* } */ }\n",
                false);
        skin.ApplyWindow(w.window);
        QVERIFY(w.window.styleSheet().startsWith(QStringLiteral("/* } { */"))); // mark dropped
    }

    void appliesNothingWhileSwitchedOff()
    {
        Window w;
        StyleSheetSkinFramework skin;
        // A new component carries the object name SkinFramework1.
        QCOMPARE(skin.objectName(), QStringLiteral("SkinFramework1"));
        skin.LoadSkin(write(SkinnedBoxes), QString());
        skin.SetOptions(0x6); // other bits, not bit 0
        skin.ApplyWindow(w.window);
        // Neither the window nor the application receives a style sheet.
        QCOMPARE(w.window.styleSheet() + qApp->styleSheet(), QString());
        QVERIFY(middleOf(*w.box) != Skinned);
    }

    void restylesTheWindowOrTheWholeApplication_data()
    {
        QTest::addColumn<bool>("forDialogs");
        QTest::newRow("the window only") << false;
        QTest::newRow("dialogs too") << true;
    }
    void restylesTheWindowOrTheWholeApplication()
    {
        QFETCH(bool, forDialogs);
        Window w;
        StyleSheetSkinFramework skin;
        // With forDialogs true the sheet goes on the application, so a window created later is
        // styled too; with false only w.window is.
        prepare(skin, SkinnedBoxes, forDialogs);
        skin.ApplyWindow(w.window);
        QCOMPARE(middleOf(*w.box), Skinned);
        QLineEdit later; // a window opened afterwards, like a message box
        later.resize(100, 23);
        QCOMPARE(middleOf(later) == Skinned, forDialogs);
    }

    void extraRulesWinOverTheFile()
    {
        Window w;
        StyleSheetSkinFramework skin;
        // The extra rule comes after the file's rule for the same widget, so its colour #654321 is
        // the one shown.
        prepare(skin, SkinnedBoxes, false, true,
                QStringLiteral("QLineEdit { background: #654321; }"));
        skin.ApplyWindow(w.window);
        QCOMPARE(middleOf(*w.box), QColor(0x65, 0x43, 0x21));
    }

    void lockedMetricsKeepTheLayout_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("locked") << true;
        QTest::newRow("free") << false;
    }
    void lockedMetricsKeepTheLayout()
    {
        QFETCH(bool, lock);
        Window w;
        const QList<QRect> before{w.frame->geometry(), w.box->geometry(), w.button->geometry()};
        StyleSheetSkinFramework skin;
        // Unlocked, these minimum heights grow the group box from 53 to 90 px and the button from
        // 27 to 60 px; locked, every geometry must stay as built.
        prepare(skin, "QGroupBox { min-height: 90px; } QPushButton { min-height: 60px; }", false,
                lock);
        skin.ApplyWindow(w.window);
        // Showing the window lets layout and style polishing run before geometry is read.
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QList<QRect> after{w.frame->geometry(), w.box->geometry(), w.button->geometry()};
        QCOMPARE(after == before, lock);
        // The window's fixed size of 300 × 120 holds in both cases.
        QCOMPARE(w.window.size(), QSize(300, 120));
    }
};

QTEST_MAIN(SkinFrameworkStyleSheetTest)
#include "SkinFrameworkStyleSheetTest.moc"
