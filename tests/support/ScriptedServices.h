#pragma once

// Everything the main window reaches outside itself, scripted in one object
// that records what it is asked; and the window on top of it.

#include "base/Failure.h"
#include "ui/main/Form1.h"
#include "ui/system/Clock.h"
#include "ui/system/Desktop.h"
#include "ui/system/MessageBoxes.h"
#include "ui/system/OpenFileDialog.h"
#include "ui/system/RandomDraw.h"
#include "ui/system/Services.h"

#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <map>
#include <utility>

struct BoxCall {
    QString prompt;
    BoxStyle style;
    QString title;
    bool operator==(const BoxCall &) const = default;
};
inline char *toString(const BoxCall &c)
{
    return QTest::toString(QStringLiteral("%1 [style %2, title '%3']")
                               .arg(c.prompt, QString::number(int(c.style)), c.title));
}

// Every seam the windows reach, scripted in one object that records what it
// is asked. The clock moves on by `step` milliseconds at each monotonic
// reading and posts each scheduled action to the event loop (as a user's
// click would arrive) once its time has come; actions still pending die
// with the object.
struct ScriptedServices : MessageBoxes, OpenFileDialog, Desktop, Clock, RandomDraw {
    QList<BoxCall> boxes;
    QList<BoxAnswer> answers;            // next answers; without one: No for Yes/No, else OK
    std::function<void()> onBox = [] {}; // runs while a box shows
    bool failNextBox = false;
    QList<QStringList> dialogs; // per dialog: its title, then its name filters
    QStringList choices;        // next choices; an empty one, or none left, cancels
    bool failNextDialog = false;
    QStringList remembered;         // files chosen without the dialog
    QStringList addresses, folders; // what the desktop was asked to open
    bool succeeds = true;           // whether the desktop could
    double seconds = 45296.75;      // time of day
    int timeOfDayReads = 0;
    std::function<void()> onTimeOfDay = [] {};
    qint64 step = 1000, now = 0, reads = 0; // the monotonic clock
    std::multimap<qint64, std::function<void()>> actions;
    QObject actionContext;
    QList<double> seeds, draws; // without a draw left: 0.5, no home page
    int drawCount = 0;
    QString installationFolder = QStringLiteral("/opt/kelvarro-test");
    std::function<bool()> stopRequested; // asked before each name of a run

    BoxAnswer MsgBox(const QString &prompt, BoxStyle style, const QString &title) override
    {
        if (std::exchange(failNextBox, false))
            throw Failure(QStringLiteral("The message box could not be shown"));
        boxes.append({prompt, style, title});
        onBox();
        if (!answers.isEmpty())
            return answers.takeFirst();
        return style == BoxStyle::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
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
        ++timeOfDayReads;
        onTimeOfDay();
        return seconds;
    }
    qint64 monotonicMilliseconds() override
    {
        ++reads;
        const qint64 reading = now;
        now += step;
        while (!actions.empty() && actions.begin()->first <= reading) {
            QTimer::singleShot(0, &actionContext, actions.begin()->second);
            actions.erase(actions.begin());
        }
        return reading;
    }
    void seed(double value) override { seeds << value; }
    double next() override
    {
        ++drawCount;
        return draws.isEmpty() ? 0.5 : draws.takeFirst();
    }

    Services services()
    {
        return {this, this, this, this, this, nullptr, installationFolder, false, nullptr, [this] {
                    return stopRequested && stopRequested();
                }};
    }
};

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
