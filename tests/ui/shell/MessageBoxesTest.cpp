// The real message boxes, built but never shown: buttons, icon, title, text.
#include "ui/shell/WindowMessageBoxes.h"

#include <QPushButton>
#include <QtTest>

class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void styleGivesButtonsAndIcon_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        // Style values combine a button choice with an icon: 4 alone gives Yes and No, while 36 =
        // 32 + 4 adds the question icon to them and 48 adds the warning icon to OK.
        QTest::newRow("0: OK") << 0 << QMessageBox::StandardButtons(QMessageBox::Ok)
                               << QMessageBox::NoIcon;
        QTest::newRow("4: Yes and No")
            << 4 << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
            << QMessageBox::NoIcon;
        QTest::newRow("48: OK with exclamation")
            << 48 << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Warning;
        QTest::newRow("1: OK and Cancel")
            << 1 << QMessageBox::StandardButtons(QMessageBox::Ok | QMessageBox::Cancel)
            << QMessageBox::NoIcon;
        QTest::newRow("36: Yes and No, question")
            << 36 << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
            << QMessageBox::Question;
    }
    void styleGivesButtonsAndIcon()
    {
        QFETCH(int, style);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(QMessageBox::Icon, icon);
        // An empty title and no parent window; the box is only built and inspected.
        const auto box = BuildMessageBox(QStringLiteral("Done."), style, QString(), nullptr);
        QCOMPARE(box->standardButtons(), buttons);
        QCOMPARE(box->icon(), icon);
    }

    void titleDefaultsToTheProgramsName()
    {
        // An empty title falls back to the program's name, while a given title is kept as it
        // stands.
        QCOMPARE(BuildMessageBox(QStringLiteral("Done."), 0, QString(), nullptr)->windowTitle(),
                 QStringLiteral("Kelvarro"));
        QCOMPARE(
            BuildMessageBox(QStringLiteral("x"), 48, QStringLiteral("Application Error"), nullptr)
                ->windowTitle(),
            QStringLiteral("Application Error"));
    }

    void textIsPlainWithWindowsLineBreaks()
    {
        // Both "\r\n" and a lone "\r" become "\n", so "\r\r" turns into two line breaks; the angle
        // brackets must stay as literal text.
        const auto box = BuildMessageBox(
            QStringLiteral("Access <denied>\r\nin here at line 154\r\rPlease email"), 48, {},
            nullptr);
        QCOMPARE(box->text(),
                 QStringLiteral("Access <denied>\nin here at line 154\n\nPlease email"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    }

    void buttonsGiveTheirAnswers_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<int>("answer");
        // Each button maps to a fixed number: OK 1, Cancel 2, Yes 6, No 7.
        QTest::newRow("OK") << QMessageBox::Ok << 1;
        QTest::newRow("Cancel") << QMessageBox::Cancel << 2;
        QTest::newRow("Yes") << QMessageBox::Yes << 6;
        QTest::newRow("No") << QMessageBox::No << 7;
    }
    void buttonsGiveTheirAnswers()
    {
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(int, answer);
        QCOMPARE(MessageBoxAnswer(button), answer);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "MessageBoxesTest.moc"
