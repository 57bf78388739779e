// The push button component: clicks, mouse moves without a button held (as
// the window hears them), focus and keys, its caption in its own font and
// for a screen reader, and no pointer of its own.
#include "ui/main/PushButton.h"
#include "ui/main/MouseMoveReport.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

class PushButtonTest : public QObject {
    Q_OBJECT

private slots:
    // Over the button: moves reported, clicks, and the window's pointer.
    void reportsMovesAndClicksButSetsNoPointer()
    {
        QWidget window;
        window.setCursor(Qt::WaitCursor);
        auto *button = new PushButton(QStringLiteral("Help"), &window);
        button->resize(100, 27);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!button->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(button->cursor().shape(), Qt::WaitCursor);

        QSignalSpy moved(new MouseMoveReport(button), &MouseMoveReport::moved);
        QSignalSpy clicked(button, &PushButton::clicked);
        QTest::mouseMove(button, QPoint(10, 12)); // no mouse button held
        QTRY_COMPARE(moved.size(), 1);
        QCOMPARE(moved[0][0].value<Qt::MouseButtons>(), Qt::NoButton);
        QCOMPARE(moved[0][2].toPoint(), QPoint(10, 12));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        // Pressed, then released outside: no click.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(500, 500));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicked.size(), 2);
    }

    // Enter and Return press the button as Space does: down on the key's
    // press, one click on its release, none for the key's auto-repeat.
    void enterAndReturnPressLikeSpace_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterAndReturnPressLikeSpace()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        PushButton button(QStringLiteral("Start Saving"));
        QSignalSpy pressed(&button, &PushButton::pressed), clicked(&button, &PushButton::clicked);
        const auto send = [&](QEvent::Type type, bool autoRepeat) {
            QKeyEvent event(type, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
            QApplication::sendEvent(&button, &event);
            return event.isAccepted();
        };
        QVERIFY(send(QEvent::KeyPress, false));
        QVERIFY(button.isDown());
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(clicked.size(), 0);
        for (int i = 0; i < 3; ++i) { // the key held down
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        QVERIFY(button.isDown());
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(clicked.size(), 0);
        QVERIFY(send(QEvent::KeyRelease, false));
        QVERIFY(!button.isDown());
        QCOMPARE(clicked.size(), 1);

        // A release without its press (the press went to another control) clicks nothing.
        send(QEvent::KeyRelease, false);
        QCOMPARE(clicked.size(), 1);
    }

    // A screen reader speaks the caption, without its mnemonic's '&'.
    void accessibleNameIsTheCaption()
    {
        PushButton button(QStringLiteral("&Open"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Open"));
        button.setText(QStringLiteral("Help"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Help"));
    }

    void captionAndFontAreDrawn()
    {
        PushButton plain(QStringLiteral("Help")), large(QStringLiteral("Help"));
        large.setFont(QFont(QStringLiteral("Arial"), 20));
        plain.resize(120, 40);
        large.resize(120, 40);
        QVERIFY(plain.grab().toImage() != large.grab().toImage());
        QVERIFY(large.sizeHint().width() > plain.sizeHint().width());
    }
};

QTEST_MAIN(PushButtonTest)
#include "PushButtonTest.moc"
