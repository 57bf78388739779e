// The push button component: clicks, mouse moves without a button held,
// focus, its caption in its own font, and no pointer of its own.
#include "ui/main/PushButton.h"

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

        QSignalSpy moved(button, &PushButton::mouseMoved), clicked(button, &PushButton::clicked);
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
