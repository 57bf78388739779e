// The main window as designed: controls, geometry, fonts, colours, tab
// order and the locked path boxes.
#include "ScriptedSeams.h"
#include "ui/main/CommonDialog.h"
#include "ui/main/Form1.h"
#include "ui/main/Frame.h"
#include "ui/main/PathBox.h"
#include "ui/main/PushButton.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QtTest>

class Form1LayoutTest : public QObject {
    Q_OBJECT

    ScriptedServices *m_seams = nullptr;
    Form1 *m_form = nullptr;

    QWidget *control(const QString &name) { return m_form->findChild<QWidget *>(name); }
    PathBox *box(const char *name) { return m_form->findChild<PathBox *>(QLatin1String(name)); }

private slots:
    void init()
    {
        m_seams = new ScriptedServices;
        m_form = new Form1(m_seams->services());
    }
    void cleanup()
    {
        delete m_form;
        delete m_seams;
    }

    void controlsStandAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        // Pixels from the design's twips: Left, Top, Width, Height / 15.
        QTest::newRow("Help") << "PushButton5"
                              << "PushButton"
                              << "Form1"
                              << "Help" << QRect(8, 8, 256, 27);
        QTest::newRow("source frame")
            << "Frame2"
            << "Frame"
            << "Form1"
            << "File To Duplicate And Save As Different Filename" << QRect(8, 40, 520, 53);
        QTest::newRow("source box") << "Text1"
                                    << "PathBox"
                                    << "Frame2"
                                    << "" << QRect(16, 20, 440, 23);
        QTest::newRow("source browse") << "PushButton1"
                                       << "PushButton"
                                       << "Frame2"
                                       << "..." << QRect(464, 20, 39, 23);
        QTest::newRow("list frame")
            << "Frame1"
            << "Frame"
            << "Form1"
            << "Text file with list of filenames to save above file as:" << QRect(8, 97, 520, 53);
        QTest::newRow("list box") << "Text2"
                                  << "PathBox"
                                  << "Frame1"
                                  << "" << QRect(16, 20, 440, 23);
        QTest::newRow("list browse") << "PushButton2"
                                     << "PushButton"
                                     << "Frame1"
                                     << "..." << QRect(464, 20, 39, 23);
        QTest::newRow("Start Saving") << "PushButton3"
                                      << "PushButton"
                                      << "Form1"
                                      << "Start Saving" << QRect(8, 158, 520, 27);
        QTest::newRow("samples") << "PushButton6"
                                 << "PushButton"
                                 << "Form1"
                                 << "Load Sample/Example Files" << QRect(272, 8, 256, 27);
    }
    void controlsStandAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, container);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);

        QWidget *widget = control(name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        QCOMPARE(widget->parentWidget()->objectName(), container);
        QCOMPARE(widget->geometry(), geometry);
        if (auto *button = qobject_cast<PushButton *>(widget))
            QCOMPARE(button->text(), caption);
        else if (auto *frame = qobject_cast<Frame *>(widget))
            QCOMPARE(frame->caption(), caption);
        else
            QCOMPARE(qobject_cast<PathBox *>(widget)->text(), caption);
        QVERIFY(widget->isEnabled());
    }

    void windowIsFixedWithMinimizeButNoMaximize()
    {
        QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Form1")); // until it loads
        QCOMPARE(m_form->size(), QSize(536, 192));
        QCOMPARE(m_form->minimumSize(), QSize(536, 192));
        QCOMPARE(m_form->maximumSize(), QSize(536, 192));
        const Qt::WindowFlags flags = m_form->windowFlags();
        QVERIFY(flags.testFlag(Qt::Window));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    void dialogComponentIsNoWidget()
    {
        QObject *dialog = m_form->findChild<QObject *>(QStringLiteral("CommonDialog1"));
        QVERIFY(qobject_cast<CommonDialog *>(dialog));
        QVERIFY(!dialog->isWidgetType());
        QCOMPARE(m_form->findChildren<PushButton *>().size(), 5);
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("points");
        QTest::newRow("window") << "Form1" << 9.0;
        QTest::newRow("frame 2") << "Frame2" << 9.0;
        QTest::newRow("frame 1") << "Frame1" << 9.0;
        QTest::newRow("source box") << "Text1" << 9.0;
        QTest::newRow("list box") << "Text2" << 9.0;
        for (const char *button :
             {"PushButton1", "PushButton2", "PushButton3", "PushButton5", "PushButton6"})
            QTest::newRow(button) << button << 11.25;
    }
    void fonts()
    {
        QFETCH(QString, name);
        QFETCH(qreal, points);
        QWidget *widget = name == QStringLiteral("Form1") ? m_form : control(name);
        const QFont font = widget->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(font.weight(), QFont::Bold);
        QVERIFY(!font.italic());
        QVERIFY(!font.underline());
        QVERIFY(!font.strikeOut());
    }

    // The fixed geometry was made for Arial's widths; the stand-in font
    // must be as wide, or the captions would not fit.
    void captionsFitTheirControls()
    {
        const QFontInfo info(m_form->font());
        QVERIFY2(info.family() == QStringLiteral("Arial") ||
                     info.family() == QStringLiteral("Liberation Sans"),
                 qPrintable(info.family()));
        for (PushButton *button : m_form->findChildren<PushButton *>())
            QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) <
                         button->width() - 8,
                     qPrintable(button->objectName()));
        for (Frame *frame : m_form->findChildren<Frame *>())
            QVERIFY2(QFontMetrics(frame->font()).horizontalAdvance(frame->caption()) <
                         frame->width() - 20,
                     qPrintable(frame->objectName()));
    }

    void coloursFollowTheSystemPalette()
    {
        const QPalette system = QApplication::palette();
        const QColor white(Qt::white);
        QCOMPARE(m_form->palette().color(QPalette::Window), white);
        QVERIFY(m_form->autoFillBackground());
        for (const char *name : {"Frame1", "Frame2"}) {
            const QPalette palette = control(QLatin1String(name))->palette();
            QCOMPARE(palette.color(QPalette::Window), white);
            QCOMPARE(palette.color(QPalette::WindowText), system.color(QPalette::ButtonText));
        }
        for (const char *name : {"Text1", "Text2"}) {
            const QPalette palette = control(QLatin1String(name))->palette();
            QCOMPARE(palette.color(QPalette::Base), system.color(QPalette::Base));
            QCOMPARE(palette.color(QPalette::Text), system.color(QPalette::Text));
        }
        for (PushButton *button : m_form->findChildren<PushButton *>()) {
            QCOMPARE(button->palette().color(QPalette::Button), white);
            QCOMPARE(button->palette().color(QPalette::ButtonText),
                     system.color(QPalette::ButtonText));
        }
    }

    // What is drawn, not only what is set: a white face, a caption in the
    // button-text colour.
    void buttonDrawsItsFaceAndCaption()
    {
        auto *help = m_form->findChild<PushButton *>(QStringLiteral("PushButton5"));
        const QImage image = help->grab().toImage();
        QCOMPARE(image.pixelColor(4, 4), QColor(Qt::white));
        const QColor text = QApplication::palette().color(QPalette::ButtonText);
        bool captionDrawn = false;
        for (int x = 0; x < image.width() && !captionDrawn; ++x)
            captionDrawn = image.pixelColor(x, image.height() / 2) == text;
        QVERIFY(captionDrawn);
    }

    void frameDrawsCaptionOnWhite()
    {
        auto *frame = m_form->findChild<Frame *>(QStringLiteral("Frame2"));
        const QImage image = frame->grab().toImage();
        QCOMPARE(image.pixelColor(frame->width() / 2, frame->height() - 6), QColor(Qt::white));
        int dark = 0;
        for (int x = 8; x < 200; ++x)
            dark += image.pixelColor(x, 8).lightness() < 100 ? 1 : 0;
        QVERIFY2(dark > 10, "the caption is drawn at the top left");
    }

    void tabRunsThroughBoxesAndButtonsAndRoundAgain()
    {
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QTRY_COMPARE(QApplication::focusWidget(), control(QStringLiteral("Text1")));
        const QStringList expected = {QStringLiteral("PushButton1"), QStringLiteral("Text2"),
                                      QStringLiteral("PushButton2"), QStringLiteral("PushButton3"),
                                      QStringLiteral("PushButton5"), QStringLiteral("PushButton6"),
                                      QStringLiteral("Text1"),       QStringLiteral("PushButton1")};
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
        QCOMPARE(control(QStringLiteral("Frame1"))->focusPolicy(), Qt::NoFocus);
        QCOMPARE(control(QStringLiteral("Frame2"))->focusPolicy(), Qt::NoFocus);
    }

    void pathBoxesRefuseEveryEdit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("source") << "Text1";
        QTest::newRow("list") << "Text2";
    }
    void pathBoxesRefuseEveryEdit()
    {
        QFETCH(QString, name);
        auto *pathBox = m_form->findChild<PathBox *>(name);
        m_form->show();
        pathBox->setText(QStringLiteral("/data/source.doc"));
        pathBox->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("pasted"));

        pathBox->setCursorPosition(5);
        QTest::keyClicks(pathBox, QStringLiteral("typed"));
        QTest::keyClick(pathBox, Qt::Key_Backspace);
        QTest::keyClick(pathBox, Qt::Key_Delete);
        QTest::keySequence(pathBox, QKeySequence::Paste);
        QTest::keySequence(pathBox, QKeySequence::Cut);
        QTest::mouseClick(pathBox, Qt::MiddleButton, {}, QPoint(20, 10)); // selection paste
        QCOMPARE(pathBox->text(), QStringLiteral("/data/source.doc"));
        QVERIFY(pathBox->isReadOnly());
    }

    void pathBoxesLetTheCaretMoveAndTextBeCopied()
    {
        PathBox *pathBox = box("Text1");
        m_form->show();
        pathBox->setText(QStringLiteral("/data/source.doc"));
        pathBox->setFocus();
        QTest::keyClick(pathBox, Qt::Key_Home);
        QCOMPARE(pathBox->cursorPosition(), 0);
        QTest::keyClick(pathBox, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(pathBox, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(pathBox->selectedText(), QStringLiteral("/d"));
        QTest::keySequence(pathBox, QKeySequence::SelectAll);
        QTest::keySequence(pathBox, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("/data/source.doc"));
    }

    // A read-only line edit hides its caret; ours must show where it is.
    void focusedPathBoxShowsItsCaret()
    {
        PathBox *pathBox = box("Text1");
        pathBox->setText(QStringLiteral("/data"));
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        pathBox->setFocus();
        QTRY_VERIFY(pathBox->hasFocus());
        pathBox->setCursorPosition(0);
        const QImage atStart = pathBox->grab().toImage();
        pathBox->setCursorPosition(5);
        const QImage atEnd = pathBox->grab().toImage();
        QVERIFY(atStart != atEnd);

        pathBox->clearFocus();
        pathBox->setCursorPosition(0);
        const QImage unfocusedAtStart = pathBox->grab().toImage();
        pathBox->setCursorPosition(5);
        QCOMPARE(pathBox->grab().toImage(), unfocusedAtStart); // no caret without focus
    }
};

QTEST_MAIN(Form1LayoutTest)
#include "Form1LayoutTest.moc"
