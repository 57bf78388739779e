// The main window as designed: controls, geometry, fonts, colours, what is
// drawn, tab order and the locked path boxes.
#include "support/ScriptedServices.h"
#include "ui/main/CommonDialog.h"
#include "ui/main/Frame.h"
#include "ui/main/PathBox.h"
#include "ui/main/PushButton.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <memory>
#include <tuple>

namespace {

// A font as family, points, weight and whether any of italic, underline or
// strike-out is set; the window's fonts are all bold Arial.
auto fontOf(const QWidget &widget)
{
    // Reads the font as set on the widget, not the font the system resolved, so a machine without
    // Arial still yields "Arial" here; QFontInfo in the first test checks what is actually drawn.
    const QFont f = widget.font();
    // The three style flags fold into one bool, so a single comparison fails if any of them is
    // set; pointSizeF keeps fractional sizes such as 11.25 exact.
    return std::tuple(f.family(), f.pointSizeF(), f.weight(),
                      f.italic() || f.underline() || f.strikeOut());
}
} // namespace

// Each slot gets a fresh window from init, and cleanup destroys it, so focus, text and pointer
// state never carry from one test to the next.
class Form1LayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedForm1> w;

private slots:
    void init()
    {
        w = std::make_unique<ScriptedForm1>();
        // The window must be shown and active before any slot runs; the focus, caret and tab tests
        // need Text1 to be able to take keyboard focus.
        QVERIFY(w->showActive());
    }
    void cleanup() { w.reset(); }

    void windowIsFixedWithMinimizeButNoMaximize()
    {
        Form1 &form = w->form;
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        // Equal size, minimum and maximum (536 by 192) are what stop the user from resizing the
        // window.
        for (const QSize size : {form.size(), form.minimumSize(), form.maximumSize()})
            QCOMPARE(size, QSize(536, 192));
        const Qt::WindowFlags hints = Qt::Window | Qt::WindowMinimizeButtonHint |
                                      Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
        // Masking with the hints plus the maximize hint checks that all four wanted hints are set
        // and that maximize is clear, while ignoring other flags the platform may add.
        QCOMPARE(form.windowFlags() & (hints | Qt::WindowMaximizeButtonHint), hints);
        QCOMPARE(fontOf(form), std::tuple(QStringLiteral("Arial"), 9.0, QFont::Bold, false));
        // The geometry was made for Arial's widths; a stand-in must be as wide.
        const QString family = QFontInfo(form.font()).family();
        // Liberation Sans has Arial's character widths, so with either font the caption-width
        // checks below still hold.
        QVERIFY2(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans"),
                 qPrintable(family));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
        // Without autoFillBackground the white Window colour would not be painted behind the
        // controls.
        QVERIFY(form.autoFillBackground());
        QObject *dialog = form.findChild<QObject *>(QStringLiteral("CommonDialog1"));
        // The dialog is a QObject child but not a widget, so it takes no place on screen or in the
        // tab chain.
        QVERIFY(qobject_cast<CommonDialog *>(dialog) && !dialog->isWidgetType());
        // Five matches the five PushButton rows in controlsStandAsDesigned.
        QCOMPARE(form.findChildren<PushButton *>().size(), 5);
    }

    void controlsStandAsDesigned_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        // Pixels from the design's twips: Left, Top, Width, Height / 15.
        dataRow("PushButton5", "PushButton", "Form1", "Help", QRect(8, 8, 256, 27));
        dataRow("Frame2", "Frame", "Form1", "File To Duplicate And Save As Different Filename",
                QRect(8, 40, 520, 53));
        // Text1 and Text2 have the same rectangle because geometry is relative to each one's own
        // frame.
        dataRow("Text1", "PathBox", "Frame2", "", QRect(16, 20, 440, 23));
        dataRow("PushButton1", "PushButton", "Frame2", "...", QRect(464, 20, 39, 23));
        dataRow("Frame1", "Frame", "Form1",
                "Text file with list of filenames to save above file as:", QRect(8, 97, 520, 53));
        dataRow("Text2", "PathBox", "Frame1", "", QRect(16, 20, 440, 23));
        dataRow("PushButton2", "PushButton", "Frame1", "...", QRect(464, 20, 39, 23));
        dataRow("PushButton3", "PushButton", "Form1", "Start Saving", QRect(8, 158, 520, 27));
        dataRow("PushButton6", "PushButton", "Form1", "Load Sample/Example Files",
                QRect(272, 8, 256, 27));
    }
    void controlsStandAsDesigned()
    {
        QFETCH(QString, kind);
        QFETCH(QString, container);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QWidget *widget = w->get(QTest::currentDataTag());
        QVERIFY(widget);
        // Comparing the class name exactly means a plain Qt widget or any subclass of these would
        // fail.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        QCOMPARE(widget->parentWidget()->objectName(), container);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isEnabled());
        // Buttons use 11.25 points, while frames and path boxes use 9.
        const qreal points = kind == QStringLiteral("PushButton") ? 11.25 : 9;
        QCOMPARE(fontOf(*widget), std::tuple(QStringLiteral("Arial"), points, QFont::Bold, false));
        const QPalette own = widget->palette(), system = QApplication::palette();
        // The caption is measured in the widget's own font; for example, "..." on a 39-pixel
        // button must measure under 31 pixels.
        const int captionWidth = QFontMetrics(widget->font()).horizontalAdvance(caption);
        if (auto *button = qobject_cast<PushButton *>(widget)) {
            QCOMPARE(button->text(), caption);
            QVERIFY(captionWidth < button->width() - 8);
            QCOMPARE(own.color(QPalette::Button), QColor(Qt::white));
            QCOMPARE(own.color(QPalette::ButtonText), system.color(QPalette::ButtonText));
        } else if (auto *frame = qobject_cast<Frame *>(widget)) {
            QCOMPARE(frame->caption(), caption);
            QVERIFY(captionWidth < frame->width() - 20);
            QCOMPARE(own.color(QPalette::Window), QColor(Qt::white));
            QCOMPARE(own.color(QPalette::WindowText), system.color(QPalette::ButtonText));
            // Frames take no focus, which keeps them out of the tab order checked in the tab test.
            QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
        } else {
            // Path boxes start empty, since their caption column is "".
            QCOMPARE(qobject_cast<PathBox *>(widget)->text(), caption);
            QCOMPARE(own.color(QPalette::Base), system.color(QPalette::Base));
            QCOMPARE(own.color(QPalette::Text), system.color(QPalette::Text));
        }
    }

    // What is drawn, not only what is set: white faces, captions on them.
    void buttonAndFrameDrawTheirCaptionsOnWhite()
    {
        // grab renders the widget into a pixmap, so these checks see what its paint code really
        // draws.
        const QImage button = w->get("PushButton5")->grab().toImage();
        // (4, 4) lies inside the face, clear of the button's border.
        QCOMPARE(button.pixelColor(4, 4), QColor(Qt::white));
        const QColor text = QApplication::palette().color(QPalette::ButtonText);
        bool captionDrawn = false;
        // Scans the middle row for a pixel exactly equal to ButtonText; this needs at least one
        // solid, unblended caption pixel.
        for (int x = 0; x < button.width() && !captionDrawn; ++x)
            captionDrawn = button.pixelColor(x, button.height() / 2) == text;
        QVERIFY(captionDrawn);

        const QImage frame = w->get("Frame2")->grab().toImage();
        // y = 47 of 53 lies below the path box (20 to 43), so the frame's own face shows there.
        QCOMPARE(frame.pixelColor(frame.width() / 2, frame.height() - 6), QColor(Qt::white));
        int dark = 0;
        // Row 8 crosses the caption at the top left; more than ten dark pixels (lightness under
        // 100) count as drawn text.
        for (int x = 8; x < 200; ++x)
            dark += frame.pixelColor(x, 8).lightness() < 100 ? 1 : 0;
        QVERIFY2(dark > 10, "the caption is drawn at the top left");
    }

    // Without a skin a path box is sunken: its two-pixel edge darker at the
    // top and left than at the bottom and right; the focused box (Text1)
    // has a ring of the highlight colour inside it.
    void pathBoxesAreSunkenWithoutASkin()
    {
        // QTRY waits because focus arrives asynchronously after the window is activated.
        QTRY_VERIFY(w->get("Text1")->hasFocus());
        for (const char *name : {"Text1", "Text2"}) {
            const QImage box = w->get(name)->grab().toImage();
            const QColor highlight = w->get(name)->palette().color(QPalette::Highlight);
            // y = 2 is just inside the two-pixel edge, where only the focused Text1 shows the
            // highlight ring.
            QCOMPARE(box.pixelColor(box.width() / 2, 2) == highlight, QByteArray(name) == "Text1");
            const int right = box.width() - 1, bottom = box.height() - 1;
            const int midX = box.width() / 2, midY = box.height() / 2;
            // d of 0 and 1 covers both edge pixels; each check compares opposite sides along the
            // middle lines.
            for (const int d : {0, 1}) {
                QVERIFY2(box.pixelColor(d, midY).lightness() <
                             box.pixelColor(right - d, midY).lightness(),
                         name);
                QVERIFY2(box.pixelColor(midX, d).lightness() <
                             box.pixelColor(midX, bottom - d).lightness(),
                         name);
            }
        }
    }

    void tabRunsThroughBoxesAndButtonsAndRoundAgain()
    {
        QTRY_COMPARE(QApplication::focusWidget(), w->get("Text1"));
        // Eight presses for seven stops: the last wraps from Text1 back to PushButton1, showing
        // the chain closes; frames never appear.
        const QStringList expected = {"PushButton1", "Text2",       "PushButton2", "PushButton3",
                                      "PushButton5", "PushButton6", "Text1",       "PushButton1"};
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Each Tab goes to whichever widget has focus now, as a user's key would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    void pathBoxesRefuseEditsButShowTheCaretAndCopy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("source") << "Text1";
        QTest::newRow("list") << "Text2";
    }
    void pathBoxesRefuseEditsButShowTheCaretAndCopy()
    {
        QFETCH(QString, name);
        auto *box = w->get<PathBox>(name);
        const QString path = QStringLiteral("/data/source.doc");
        box->setText(path);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // A read-only line edit hides its caret; ours shows where it is.
        const auto caretAt = [box](int position) {
            box->setCursorPosition(position);
            return box->grab().toImage();
        };
        // Two caret positions give different images only if the caret is drawn.
        QVERIFY(caretAt(0) != caretAt(5));

        // With "pasted" on the clipboard, any paste that got through would change the text.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        box->setCursorPosition(5);
        QTest::keyClicks(box, QStringLiteral("typed"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keySequence(box, QKeySequence::Paste);
        QTest::keySequence(box, QKeySequence::Cut);
        // A middle click pastes the selection on X11.
        QTest::mouseClick(box, Qt::MiddleButton, {}, QPoint(20, 10)); // selection paste
        // After every attempted edit the text is unchanged.
        QCOMPARE(box->text(), path);
        QVERIFY(box->isReadOnly());

        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(box->cursorPosition(), 0);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        // Two Shift+Right presses from position 0 select the first two characters, "/d".
        QCOMPARE(box->selectedText(), QStringLiteral("/d"));
        QTest::keySequence(box, QKeySequence::SelectAll);
        QTest::keySequence(box, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), path);

        box->clearFocus();
        // Without focus the caret is hidden, so both positions render the same.
        QCOMPARE(caretAt(0), caretAt(5)); // no caret without focus
    }
};

QTEST_MAIN(Form1LayoutTest)
#include "Form1LayoutTest.moc"
