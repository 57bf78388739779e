// The push button component: clicks, mouse moves without a button held,
// focus, and no pointer of its own.
#include "ui/main/PushButton.h"

#include <QSignalSpy>
#include <QtTest>

class PushButtonTest : public QObject {
    Q_OBJECT

private slots:
    void oneClickPerCompletedPress()
    {
        PushButton button(QStringLiteral("Help"));
        button.resize(100, 27);
        button.show();
        QSignalSpy clicked(&button, &PushButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        // Pressed, then released outside: no click.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(500, 500));
        QCOMPARE(clicked.size(), 1);
    }

    void spaceOnTheFocusedButtonClicks()
    {
        PushButton button(QStringLiteral("Start Saving"));
        button.show();
        QCOMPARE(button.focusPolicy(), Qt::StrongFocus);
        QSignalSpy clicked(&button, &PushButton::clicked);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.size(), 1);
    }

    void mouseMovesAreReportedWithoutAButtonHeld()
    {
        PushButton button(QStringLiteral("..."));
        button.resize(39, 23);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy moved(&button, &PushButton::mouseMoved);
        QTest::mouseMove(&button, QPoint(10, 12));
        QTRY_COMPARE(moved.size(), 1);
        QCOMPARE(moved[0][0].value<Qt::MouseButtons>(), Qt::NoButton);
        QCOMPARE(moved[0][2].toPoint(), QPoint(10, 12));
    }

    void setsNoPointerOfItsOwn()
    {
        QWidget window;
        window.setCursor(Qt::WaitCursor);
        auto *button = new PushButton(QStringLiteral("Help"), &window);
        QVERIFY(!button->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(button->cursor().shape(), Qt::WaitCursor);
    }

    void captionAndFontAreDrawn()
    {
        PushButton plain(QStringLiteral("Help"));
        PushButton large(QStringLiteral("Help"));
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(20);
        large.setFont(font);
        plain.resize(120, 40);
        large.resize(120, 40);
        QVERIFY(plain.grab().toImage() != large.grab().toImage());
        QVERIFY(large.sizeHint().width() > plain.sizeHint().width());
    }
};

QTEST_MAIN(PushButtonTest)
#include "PushButtonTest.moc"
