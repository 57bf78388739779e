#pragma once

// Everything the main window reaches outside itself, scripted in one object
// that records what it is asked; and the window on top of it.

#include "shell/Clock.h"
#include "shell/DesktopShell.h"
#include "shell/Failure.h"
#include "shell/MessageBoxes.h"
#include "shell/OpenFileDialog.h"
#include "shell/RandomDraw.h"
#include "shell/Services.h"
#include "ui/main/Form1.h"

#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <utility>

struct BoxCall {
    QString prompt;
    int style;
    QString title;
    bool operator==(const BoxCall &) const = default;
};
inline char *toString(const BoxCall &c)
{
    return QTest::toString(QStringLiteral("%1 [style %2, title '%3']")
                               .arg(c.prompt, QString::number(c.style), c.title));
}

struct ScriptedServices : MessageBoxes, OpenFileDialog, DesktopShell, Clock, RandomDraw {
    QList<BoxCall> boxes;
    QList<int> answers;                  // next answers; without one: No for Yes/No, else OK
    std::function<void()> onBox = [] {}; // runs while a box shows
    bool failNextBox = false;
    QList<QStringList> dialogs; // per dialog: its title, then its name filters
    QStringList choices;        // next choices; an empty one, or none left, cancels
    bool failNextDialog = false;
    QStringList remembered;         // files chosen without the dialog
    QStringList addresses, folders; // what the desktop was asked to open
    bool succeeds = true;           // whether the desktop could
    double seconds = 45296.75;      // time of day
    std::function<void()> onTimeOfDay = [] {};
    QList<double> seeds, draws; // without a draw left: 0.5, no home page
    int drawCount = 0;
    QString installationFolder = QStringLiteral("/opt/kelvarro-test");

    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        if (std::exchange(failNextBox, false))
            throw Failure(QStringLiteral("The message box could not be shown"));
        boxes.append({prompt, style, title});
        onBox();
        return !answers.isEmpty() ? answers.takeFirst() : style == YesNo ? No : Ok;
    }
    QString chooseFile(const QString &title, const QStringList &nameFilters) override
    {
        dialogs.append(QStringList{title} + nameFilters);
        if (std::exchange(failNextDialog, false))
            throw Failure(QStringLiteral("The dialog could not be shown"));
        return choices.isEmpty() ? QString() : choices.takeFirst();
    }
    void rememberChoice(const QString &path) override { remembered << path; }
    bool openAddress(const QString &address) override
    {
        addresses << address;
        return succeeds;
    }
    bool showFolder(const QString &folder) override
    {
        folders << folder;
        return succeeds;
    }
    double secondsSinceMidnight() override
    {
        onTimeOfDay();
        return seconds;
    }
    qint64 monotonicMilliseconds() override { return 0; }
    void seed(double value) override { seeds << value; }
    double next() override
    {
        ++drawCount;
        return draws.isEmpty() ? 0.5 : draws.takeFirst();
    }

    Services services() { return {this, this, this, this, this, nullptr, installationFolder}; }
};
// Tests of a single seam name it by its part.
using ScriptedClock = ScriptedServices;
using ScriptedRandom = ScriptedServices;
using RecordingShell = ScriptedServices;

// A row of test data in one call: a table of texts keeps to a line a row,
// where a `<<` chain of literals would take a line a literal.
template <class... T> void dataRow(const char *tag, T... values)
{
    (QTest::newRow(tag) << ... << values);
}

// The main window on scripted seams; controls by object name.
struct ScriptedForm1 {
    ScriptedServices seams;
    Form1 form{seams.services()};

    template <class T = QWidget> T *get(const QString &name)
    {
        return name == form.objectName() ? qobject_cast<T *>(&form) : form.findChild<T *>(name);
    }
    void click(const QString &name) { QTest::mouseClick(get(name), Qt::LeftButton); }
    // Shown and active, for tests that give it keys or check focus.
    bool showActive()
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
    QString text(const QString &box) { return get<QLineEdit>(box)->text(); }
};
