// The real seams: clock, random draw and message boxes (built, never shown);
// and the one-in-a-hundred home-page chance the draw decides.
#include "kelvarro_config.h"
#include "support/ScriptedServices.h"
#include "ui/startup/MaybeOpenHomePage.h"
#include "ui/system/SystemClock.h"
#include "ui/system/SystemRandomDraw.h"
#include "ui/system/WindowMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QProxyStyle>
#include <QtTest>

using namespace Qt::StringLiterals;

class SystemSeamsTest : public QObject {
    Q_OBJECT

private slots:
    void clockGivesTheTimeOfDayAndNeverGoesBack()
    {
        SystemClock clock;
        const double seconds = clock.secondsSinceMidnight();
        QVERIFY(seconds >= 0 && seconds < 86400);
        qint64 last = clock.monotonicMilliseconds();
        QVERIFY(last >= 0);
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < 20) {
            const qint64 now = clock.monotonicMilliseconds();
            QVERIFY(now >= last);
            last = now;
        }
        // Read after the loop: a reading from inside it may be stale by as
        // long as the test was held off the processor.
        const qint64 end = clock.monotonicMilliseconds();
        QVERIFY(end >= last);
        QVERIFY(end >= 20); // the clock started before the 20 ms were counted
    }

    // Uniform in [0, 1); the same seed gives the same draws, and every bit of
    // the seed counts, the fraction of a second included.
    void drawsAreUniformAndFollowTheWholeSeed()
    {
        SystemRandomDraw random, same, other;
        random.seed(45296.75);
        same.seed(45296.75);
        other.seed(45296.5);
        QList<int> buckets(10, 0);
        constexpr int draws = 100000;
        for (int i = 0; i < draws; ++i) {
            const double r = random.next();
            QVERIFY(r >= 0.0 && r < 1.0);
            QVERIFY(i >= 10 || r == same.next());
            QVERIFY(i > 0 || r != other.next());
            ++buckets[int(r * 10)];
        }
        for (int count : buckets)
            QVERIFY2(count > draws / 10 * 0.95 && count < draws / 10 * 1.05,
                     qPrintable(QString::number(count)));
    }

    // Draws stand for 1..100; a 7 the browser cannot open is only noted.
    // (Form1StartupTest checks the one draw, its seed and the 7 through the window.)
    void homePageNumbersAndABrowserThatFails()
    {
        const std::pair<double, int> numbers[] = {
            {0.0, 1}, {0.06, 7}, {0.0699999999, 7}, {0.07, 8}, {0.9999999999, 100}};
        for (const auto &[draw, number] : numbers)
            QCOMPARE(HomePageNumber(draw), number);
        ScriptedServices seams;
        seams.draws = {0.06};
        seams.succeeds = false;
        QTest::ignoreMessage(QtWarningMsg,
                             "kelvarro: could not open the home page https://home.example/");
        MaybeOpenHomePage(seams, seams, seams, u"https://home.example/"_s);
        QCOMPARE(seams.addresses, QStringList{u"https://home.example/"_s});
    }

    // With the real generator: about one start in a hundred, never twice.
    void realGeneratorOpensAboutOnceInAHundred()
    {
        ScriptedServices seams;
        SystemRandomDraw random;
        constexpr int starts = 20000;
        for (int start = 0; start < starts; ++start) {
            seams.seconds = start * 4.321; // a different time of day each start
            const qsizetype before = seams.addresses.size();
            MaybeOpenHomePage(seams, random, seams, u"https://home.example/"_s);
            QVERIFY(seams.addresses.size() - before <= 1);
        }
        QVERIFY2(seams.addresses.size() > starts / 100 * 0.7 &&
                     seams.addresses.size() < starts / 100 * 1.3,
                 qPrintable(QString::number(seams.addresses.size())));
    }

    // Buttons and icon from the style, "Kelvarro" for an empty title, plain
    // text with Windows line breaks as line breaks, modal to the application.
    void messageBoxFollowsTheStyle_data()
    {
        using B = QMessageBox;
        QTest::addColumn<BoxStyle>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("OK") << BoxStyle::OkOnly << "" << B::StandardButtons(B::Ok) << B::NoIcon;
        QTest::newRow("Yes and No") << BoxStyle::YesNo << "" << (B::Yes | B::No) << B::NoIcon;
        QTest::newRow("OK with exclamation, titled") << BoxStyle::Exclamation << "Application Error"
                                                     << B::StandardButtons(B::Ok) << B::Warning;
    }
    void messageBoxFollowsTheStyle()
    {
        QFETCH(BoxStyle, style);
        QFETCH(QString, title);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(QMessageBox::Icon, icon);
        const auto box = BuildMessageBox(
            u"Access <denied>\r\nin here at line 154\r\rPlease email"_s, style, title, nullptr);
        QCOMPARE(box->standardButtons(), buttons);
        QCOMPARE(box->icon(), icon);
        QCOMPARE(box->windowTitle(), title.isEmpty() ? u"Kelvarro"_s : title);
        QCOMPARE(box->text(), u"Access <denied>\nin here at line 154\n\nPlease email"_s);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    }

    // In the owner window's font, with plain buttons: no icons on them, even
    // where the style would give them some (as Qt's fallback style does on a
    // desktop without a style of its own).
    void messageBoxTakesTheWindowsFontAndPlainButtons()
    {
        struct IconsOnButtons : QProxyStyle {
            int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *answer) const override
            {
                return hint == SH_DialogButtonBox_ButtonsHaveIcons
                           ? 1
                           : QProxyStyle::styleHint(hint, option, widget, answer);
            }
        };
        const QString usualStyle = QApplication::style()->name();
        QApplication::setStyle(new IconsOnButtons);
        QWidget owner;
        QFont font(u"Arial"_s, 9, QFont::Bold);
        owner.setFont(font);
        for (const BoxStyle style : {BoxStyle::OkOnly, BoxStyle::YesNo, BoxStyle::Exclamation}) {
            const auto box = BuildMessageBox(u"Done."_s, style, {}, &owner);
            QCOMPARE(box->font(), font);
            for (const QAbstractButton *button : box->buttons())
                QVERIFY2(button->icon().isNull(), qPrintable(button->text()));
        }
        QApplication::setStyle(usualStyle);
    }

    // The text as given; a line too long for a box's usual width that holds
    // a web address gets room, or on a narrow screen breaks before the
    // address: every line shows whole, no address is broken across lines.
    void messageBoxKeepsTheTextAndAnAddressOnOneLine_data()
    {
        QTest::addColumn<QString>("prompt");
        dataRow("help", QStringLiteral(
                            "Questions? Please contact Team Quintrel at " KELVARRO_CONTACT_PAGE));
        dataRow("longer address", u"Questions? Please contact Team Quintrel at "
                                  u"https://www.example.com/contact/with/a/longer/path/"_s);
        dataRow("short line", u"See https://example.com/"_s);
    }
    void messageBoxKeepsTheTextAndAnAddressOnOneLine()
    {
        QFETCH(QString, prompt);
        QWidget owner;
        owner.setFont(QFont(u"Arial"_s, 9, QFont::Bold));
        const auto box = BuildMessageBox(prompt, BoxStyle::OkOnly, {}, &owner);
        QCOMPARE(box->text(), prompt);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
        QVERIFY(label);
        QCOMPARE(QString(label->text()).replace(u'\n', u' '), prompt); // broken at a space only
        for (const QString &line : label->text().split(u'\n')) {
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(line),
                     qPrintable(u"%1: %2"_s.arg(label->contentsRect().width()).arg(line)));
        }
    }

    // Wide enough for its title in the title bar's font, beside an icon and
    // three buttons at least as wide as the title is high.
    void messageBoxIsWideEnoughForItsTitle_data()
    {
        QTest::addColumn<QString>("title");
        dataRow("Done.", u""_s);
        dataRow("Application Error", u"Application Error"_s);
    }
    void messageBoxIsWideEnoughForItsTitle()
    {
        QFETCH(QString, title);
        const auto box = BuildMessageBox(u"Done."_s, BoxStyle::OkOnly, title, nullptr);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const QFontMetrics font(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        const int needed = font.horizontalAdvance(box->windowTitle()) + 4 * font.height();
        QVERIFY2(box->width() >= needed, qPrintable(u"%1 < %2"_s.arg(box->width()).arg(needed)));
    }

    void messageBoxButtonsGiveTheirAnswers()
    {
        const std::pair<QMessageBox::StandardButton, BoxAnswer> answers[] = {
            {QMessageBox::Ok, BoxAnswer::Ok},
            {QMessageBox::Yes, BoxAnswer::Yes},
            {QMessageBox::No, BoxAnswer::No},
            {QMessageBox::NoButton, BoxAnswer::Ok}}; // closed by the window manager
        for (const auto &[button, answer] : answers)
            QCOMPARE(MessageBoxAnswer(button), answer);
    }
};

QTEST_MAIN(SystemSeamsTest)
#include "SystemSeamsTest.moc"
