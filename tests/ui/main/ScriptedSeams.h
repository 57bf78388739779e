#pragma once

// Scripted stand-ins for everything the main window reaches outside itself.
// Each records what it was asked; a shared journal keeps the order of calls
// across seams.

#include "shell/Clock.h"
#include "shell/DesktopShell.h"
#include "shell/Failure.h"
#include "shell/MessageBoxes.h"
#include "shell/OpenFileDialog.h"
#include "shell/RandomDraw.h"
#include "shell/Services.h"

#include <QList>
#include <QStringList>
#include <functional>

struct BoxCall {
    QString prompt;
    int style = 0;
    QString title;
};

class ScriptedBoxes : public MessageBoxes {
public:
    QList<BoxCall> calls;
    QList<int> answers; // next answers; without one: No for Yes/No, else OK
    bool failNext = false;
    std::function<void(const BoxCall &)> onShow;

    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        if (failNext) {
            failNext = false;
            throw Failure(QStringLiteral("The message box could not be shown"));
        }
        calls.append({prompt, style, title});
        if (onShow)
            onShow(calls.last());
        if (!answers.isEmpty())
            return answers.takeFirst();
        return style == YesNo ? No : Ok;
    }
    QStringList prompts() const
    {
        QStringList result;
        for (const BoxCall &call : calls)
            result << call.prompt;
        return result;
    }
};

struct DialogCall {
    QString title;
    QStringList nameFilters;
};

class ScriptedFileDialog : public OpenFileDialog {
public:
    QList<DialogCall> calls;
    QStringList choices; // next choices; an empty one, or none left, cancels
    bool failNext = false;

    QString chooseFile(const QString &title, const QStringList &nameFilters) override
    {
        calls.append({title, nameFilters});
        if (failNext) {
            failNext = false;
            throw Failure(QStringLiteral("The dialog could not be shown"));
        }
        return choices.isEmpty() ? QString() : choices.takeFirst();
    }
};

class RecordingShell : public DesktopShell {
public:
    QStringList addresses;
    QStringList folders;
    bool succeeds = true;
    QStringList *journal = nullptr;

    bool openAddress(const QString &address) override
    {
        addresses << address;
        if (journal)
            *journal << QStringLiteral("open address");
        return succeeds;
    }
    bool showFolder(const QString &folder) override
    {
        folders << folder;
        return succeeds;
    }
};

class ScriptedClock : public Clock {
public:
    double seconds = 45296.75; // 12:34:56.75
    qint64 milliseconds = 0;
    std::function<void()> onTimeOfDay;

    double secondsSinceMidnight() override
    {
        if (onTimeOfDay)
            onTimeOfDay();
        return seconds;
    }
    qint64 monotonicMilliseconds() override { return milliseconds; }
};

class ScriptedRandom : public RandomDraw {
public:
    QList<double> seeds;
    QList<double> draws; // next draws; without one: 0.5 (no home page)
    int drawCount = 0;

    void seed(double value) override { seeds << value; }
    double next() override
    {
        ++drawCount;
        return draws.isEmpty() ? 0.5 : draws.takeFirst();
    }
};

// All seams together, handed to a window as its Services.
struct ScriptedServices {
    ScriptedBoxes boxes;
    ScriptedFileDialog fileDialog;
    RecordingShell shell;
    ScriptedClock clock;
    ScriptedRandom random;
    QString installationFolder = QStringLiteral("/opt/kelvarro-test");

    Services services()
    {
        Services s;
        s.boxes = &boxes;
        s.openFileDialog = &fileDialog;
        s.shell = &shell;
        s.clock = &clock;
        s.random = &random;
        s.installationFolder = installationFolder;
        return s;
    }
};
