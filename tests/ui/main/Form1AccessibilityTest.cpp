// The main window for a screen reader and from the keyboard alone: names,
// roles and descriptions of its controls, the buttons' press action, and
// Tab to a button then Enter or Return to press it.
#include "kelvarro_config.h"
#include "support/ScriptedServices.h"
#include "ui/main/Frame.h"
#include "ui/main/PathBox.h"
#include "ui/main/PushButton.h"

#include <QAccessible>
#include <QApplication>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each frame shows one of these captions, and the box inside it takes the same text as its
// accessible name.
const QString kSourceCaption = QStringLiteral("File To Duplicate And Save As Different Filename");
const QString kListCaption =
    QStringLiteral("Text file with list of filenames to save above file as:");

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    // Records a test failure when the object has no interface but still returns the null pointer,
    // so callers that go on use it must check it themselves.
    QTest::qVerify(iface != nullptr, "accessible interface", "", __FILE__, __LINE__);
    return iface;
}

} // namespace

class Form1AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedForm1> w;

private slots:
    void init()
    {
        w = std::make_unique<ScriptedForm1>();
        // Each test gets a freshly built window, shown and active, because the keyboard tests rely
        // on focus.
        QVERIFY(w->showActive());
    }
    // Destroying the window between tests keeps recorded boxes and dialogs from carrying over to
    // the next test.
    void cleanup() { w.reset(); }

    // A path box refuses editing through accessibility as from the keyboard.
    void pathBoxRefusesEditingByAccessibility_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char *edit : {"set value", "insert", "delete", "replace"})
            QTest::newRow(edit) << QString::fromLatin1(edit);
    }
    void pathBoxRefusesEditingByAccessibility()
    {
        QFETCH(QString, edit);
        // The path is 16 characters long, so replaceText(0, 16, ...) covers all of it.
        w->get<PathBox>("Text1")->setText(u"/home/user/a.txt"_s);
        QAccessibleInterface *box = accessible(w->get("Text1"));
        QAccessibleEditableTextInterface *text = box->editableTextInterface();
        // Each row tries a different route through the accessibility interface, and every route
        // must leave the text unchanged.
        if (edit == u"set value")
            box->setText(QAccessible::Value, u"/etc/passwd"_s);
        else if (edit == u"insert")
            text->insertText(0, u"/etc/passwd"_s);
        else if (edit == u"delete")
            text->deleteText(0, 5);
        else
            text->replaceText(0, 16, u"/etc/passwd"_s);
        QCOMPARE(w->text("Text1"), u"/home/user/a.txt"_s);
    }

    void controlsHaveNamesAndRoles_data()
    {
        // w->get looks up the control by currentDataTag(), so each row's tag must be an object
        // name.
        QTest::addColumn<int>("role"); // the row's tag names the control
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("described");
        // Buttons are named by what they do and carry no description.
        dataRow("PushButton5", int(QAccessible::Button), QStringLiteral("Help"), false);
        dataRow("PushButton6", int(QAccessible::Button),
                QStringLiteral("Load Sample/Example Files"), false);
        dataRow("PushButton3", int(QAccessible::Button), QStringLiteral("Start Saving"), false);
        dataRow("PushButton1", int(QAccessible::Button),
                QStringLiteral("Browse for the file to duplicate"), false);
        dataRow("PushButton2", int(QAccessible::Button),
                QStringLiteral("Browse for the text file with the list of filenames"), false);
        // Frames are groupings named by their captions.
        dataRow("Frame2", int(QAccessible::Grouping), kSourceCaption, false);
        dataRow("Frame1", int(QAccessible::Grouping), kListCaption, false);
        // Each box takes its frame's caption as its name and has a description.
        dataRow("Text1", int(QAccessible::EditableText), kSourceCaption, true);
        dataRow("Text2", int(QAccessible::EditableText), kListCaption, true);
    }
    void controlsHaveNamesAndRoles()
    {
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, described);
        QAccessibleInterface *iface = accessible(w->get(QTest::currentDataTag()));
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(!iface->text(QAccessible::Description).isEmpty(), described);
        if (role == QAccessible::EditableText) {
            // Read-only appears twice: in the state flag and in the description text.
            QVERIFY(iface->state().readOnly);
            QVERIFY(iface->text(QAccessible::Description).contains(QStringLiteral("Read-only")));
            // The path itself is the box's value, not its name.
            w->get<PathBox>(QTest::currentDataTag())->setText(QStringLiteral("/data/a.txt"));
            // The value follows text set after the interface was fetched, while the name stays the
            // caption.
            QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("/data/a.txt"));
            QCOMPARE(iface->text(QAccessible::Name), name);
        }
    }

    // Its caption, "Kelvarro" once loaded; the frames hold their controls.
    void windowIsNamedByItsCaptionAndFramesHoldTheirControls()
    {
        QAccessibleInterface *window = accessible(&w->form);
        QVERIFY(window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Kelvarro"));
        QAccessibleInterface *frame = accessible(w->get("Frame2"));
        QVERIFY(frame);
        // Each frame's accessible parent is the window itself.
        QCOMPARE(frame->parent()->object(), &w->form);
        QStringList children;
        for (int i = 0; i < frame->childCount(); ++i)
            children << frame->child(i)->object()->objectName();
        // The children follow their tab order within the frame: the box, then its browse button.
        QCOMPARE(children, QStringList({"Text1", "PushButton1"}));
    }

    // A screen reader's "press" clicks the button: its handler runs.
    void pressActionClicksTheButton()
    {
        QAccessibleActionInterface *action = accessible(w->get("PushButton5"))->actionInterface();
        QVERIFY(action);
        QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
        action->doAction(QAccessibleActionInterface::pressAction());
        const QString help =
            QStringLiteral("Questions? Please contact Team Quintrel at " KELVARRO_CONTACT_PAGE);
        // QTRY_COMPARE keeps running events until the box appears, in case the press arrives
        // through the event loop.
        QTRY_COMPARE(w->seams.boxes, QList<BoxCall>({{help, BoxStyle::OkOnly, {}}}));
    }

    // From the first box, Tab to a button, then Enter or Return: its handler
    // runs once.
    void tabToAButtonAndPressEnter_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        // The counts follow the tab order from Text1: one Tab reaches PushButton1, three reach
        // PushButton2, four reach PushButton3, and five reach PushButton5.
        dataRow("Return on Help", 5, int(Qt::Key_Return), QStringLiteral("PushButton5"));
        dataRow("Enter on Help", 5, int(Qt::Key_Enter), QStringLiteral("PushButton5"));
        dataRow("Return on Start Saving", 4, int(Qt::Key_Return), QStringLiteral("PushButton3"));
        dataRow("Return on the source's browse button", 1, int(Qt::Key_Return),
                QStringLiteral("PushButton1"));
        dataRow("Enter on the list's browse button", 3, int(Qt::Key_Enter),
                QStringLiteral("PushButton2"));
    }
    void tabToAButtonAndPressEnter()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, button);
        // A browse button's dialog takes this queued choice as the chosen file.
        w->seams.choices = {QStringLiteral("/home/user/chosen.txt")};
        // Focus lands on Text1 only once the window is active, so the test waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), w->get("Text1"));
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->get(button));
        // Key_Enter is the keypad key, so it is sent with KeypadModifier, as a real keypad press
        // would be.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);

        const QString help =
            QStringLiteral("Questions? Please contact Team Quintrel at " KELVARRO_CONTACT_PAGE);
        if (button == QStringLiteral("PushButton5")) {
            QCOMPARE(w->seams.boxes, QList<BoxCall>({{help, BoxStyle::OkOnly, {}}}));
        } else if (button == QStringLiteral("PushButton3")) {
            // Start Saving with no source file set shows this warning and stops there.
            const QString check = QStringLiteral("You forgot to input file to copy and rename.");
            QCOMPARE(w->seams.boxes, QList<BoxCall>({{check, BoxStyle::Exclamation, {}}}));
        } else {
            // A browse button opens exactly one dialog, shows no message box, and fills its own
            // box with the queued choice.
            QCOMPARE(w->seams.dialogs.size(), 1);
            QVERIFY(w->seams.boxes.isEmpty());
            const QString box = button == QStringLiteral("PushButton1") ? "Text1" : "Text2";
            QCOMPARE(w->text(box), QStringLiteral("/home/user/chosen.txt"));
        }
        // Neither a message box nor a dialog takes the focus away from the button.
        QCOMPARE(QApplication::focusWidget(), w->get(button)); // focus stays on the button
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets and the accessibility interfaces need.
QTEST_MAIN(Form1AccessibilityTest)
#include "Form1AccessibilityTest.moc"
