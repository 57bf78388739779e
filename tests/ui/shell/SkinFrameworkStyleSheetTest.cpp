#include "ui/shell/SkinFrameworkStyleSheet.h"
#include "shell/Failure.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace {

const QColor Skinned(0x12, 0x34, 0x56);
const QByteArray SkinnedBoxes = "QLineEdit { background-color: #123456; border: none; }\n";

// A small window with a frame holding a text box, and a button below.
struct Window {
    QWidget window;
    QGroupBox *frame = new QGroupBox(QStringLiteral("Frame"), &window);
    QLineEdit *box = new QLineEdit(frame);
    QPushButton *button = new QPushButton(QStringLiteral("Start"), &window);

    Window()
    {
        window.setObjectName(QStringLiteral("Form1"));
        window.setFixedSize(300, 120);
        frame->setGeometry(8, 8, 284, 53);
        box->setGeometry(16, 20, 200, 23);
        button->setGeometry(8, 80, 284, 27);
    }
};

QColor middleOf(QWidget &w)
{
    const QImage image = w.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class SkinFrameworkStyleSheetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(QStringLiteral("o.cjs"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the skin fixture");
        return path;
    }
    // Loaded and switched on, as ApplySkin leaves the component.
    void prepare(StyleSheetSkinFramework &skin, const QByteArray &bytes, bool forDialogs,
                 const QString &extra = {})
    {
        skin.LoadSkin(write(bytes), extra);
        skin.SetOptions(skin.Options() | SkinFramework::OptionSkinOn);
        skin.SetApplyToDialogs(forDialogs);
        skin.SetLockMetrics(true);
    }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { qApp->setStyleSheet(QString()); }

    void sitsOnTheWindowAsSkinFramework1()
    {
        QWidget form;
        auto *skin = new StyleSheetSkinFramework(&form);
        QCOMPARE(form.findChild<StyleSheetSkinFramework *>(QStringLiteral("SkinFramework1")), skin);
        QCOMPARE(skin->Options(), 0);
    }

    void refusesSkinFilesItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "^cannot read .*/nothing-here: ";
        QTest::newRow("not UTF-8") << QByteArray("QLabel { color: \xff; }") << "is not UTF-8 text$";
        QTest::newRow("not a style sheet") << QByteArray("QLabel { color: red;")
                                           << "is not a style sheet: line 1: a block that is "
                                              "not closed$";
        QTest::newRow("too large") << QByteArray(StyleSheetSkinFramework::MaximumFileSize + 1, ' ')
                                   << "is larger than 1048576 bytes$";
    }
    void refusesSkinFilesItCannotUse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path =
            bytes.isEmpty() ? m_dir->filePath(QStringLiteral("nothing-here")) : write(bytes);
        StyleSheetSkinFramework skin;
        try {
            skin.LoadSkin(path, QString());
            QFAIL("LoadSkin accepted the file");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(QRegularExpression(reason)),
                     qPrintable(failure.description()));
        }
        // Nothing loaded: switching on and applying fails too.
        QWidget window;
        skin.SetOptions(SkinFramework::OptionSkinOn);
        QVERIFY_THROWS_EXCEPTION(Failure, skin.ApplyWindow(window));
        QCOMPARE(window.styleSheet(), QString());
    }

    void refusesAnUnreadableFile()
    {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        const QString path = write(SkinnedBoxes);
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        StyleSheetSkinFramework skin;
        QVERIFY_THROWS_EXCEPTION(Failure, skin.LoadSkin(path, QString()));
    }

    void appliesNothingWhileSwitchedOff()
    {
        Window w;
        StyleSheetSkinFramework skin;
        skin.LoadSkin(write(SkinnedBoxes), QString());
        skin.SetOptions(0x6); // other bits, but not bit 0
        skin.ApplyWindow(w.window);
        QCOMPARE(w.window.styleSheet(), QString());
        QCOMPARE(qApp->styleSheet(), QString());
        QVERIFY(middleOf(*w.box) != Skinned);
    }

    void restylesTheWindowOnly()
    {
        Window w, other;
        StyleSheetSkinFramework skin;
        prepare(skin, "\xEF\xBB\xBF" + SkinnedBoxes, false); // a byte-order mark is fine
        skin.ApplyWindow(w.window);
        QCOMPARE(middleOf(*w.box), Skinned);
        QVERIFY(middleOf(*other.box) != Skinned);
        QCOMPARE(qApp->styleSheet(), QString());
    }

    void forDialogsRestylesWindowsOpenedLater()
    {
        Window w;
        StyleSheetSkinFramework skin;
        prepare(skin, SkinnedBoxes, true);
        skin.ApplyWindow(w.window);
        QCOMPARE(middleOf(*w.box), Skinned);
        QLineEdit later;
        later.resize(100, 23);
        QCOMPARE(middleOf(later), Skinned);
    }

    void extraRulesWinOverTheFile()
    {
        Window w;
        StyleSheetSkinFramework skin;
        prepare(skin, SkinnedBoxes, false, QStringLiteral("QLineEdit { background: #654321; }"));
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
        const QRect frame = w.frame->geometry(), box = w.box->geometry(),
                    button = w.button->geometry();
        StyleSheetSkinFramework skin;
        prepare(skin,
                "QGroupBox { min-height: 90px; } QPushButton { min-height: 60px; }\n"
                "QLineEdit { min-width: 260px; }\n",
                false);
        skin.SetLockMetrics(lock);
        skin.ApplyWindow(w.window);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QCOMPARE(w.frame->geometry() == frame, lock);
        QCOMPARE(w.box->geometry() == box, lock);
        QCOMPARE(w.button->geometry() == button, lock);
        QCOMPARE(w.window.size(), QSize(300, 120));
    }
};

QTEST_MAIN(SkinFrameworkStyleSheetTest)
#include "SkinFrameworkStyleSheetTest.moc"
