/*
 * Records every SkinFramework call as "Name(arguments)" in calls, in order, so tests can compare
 * the exact sequence ApplySkin makes. options is what Options returns and what SetOptions
 * overwrites. onFirstCall lets a test inspect the window at the moment the first member is
 * entered, and failAt makes the named member throw Failure once it has been recorded.
 */
#pragma once

#include "shell/Failure.h"
#include "ui/shell/SkinFramework.h"

#include <QStringList>
#include <QWidget>
#include <functional>

// A skin component that writes down every call in order, and can be told
// to fail at one member.
class SkinRecordingFramework : public SkinFramework {
public:
    QStringList calls;
    int options = 0;
    QString failAt;                    // a member name; "" never fails
    std::function<void()> onFirstCall; // runs before the first call

    void LoadSkin(const QString &path, const QString &extra) override
    {
        // Logs the path and the extra rules, with the extra rules in quotes, so an empty string
        // still shows as "".
        record("LoadSkin", QStringLiteral("%1, \"%2\"").arg(path, extra));
    }
    int Options() const override
    {
        // const_cast lets the const getter still log its call.
        const_cast<SkinRecordingFramework *>(this)->record("Options", {});
        return options;
    }
    void SetOptions(int value) override
    {
        record("SetOptions", QString::number(value));
        options = value;
    }
    void SetApplyToDialogs(bool on) override { record("SetApplyToDialogs", flag(on)); }
    void SetLockMetrics(bool on) override { record("SetLockMetrics", flag(on)); }
    void ApplyWindow(QWidget &window) override { record("ApplyWindow", window.objectName()); }

private:
    static QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
    void record(const char *member, const QString &arguments)
    {
        if (calls.isEmpty() && onFirstCall)
            onFirstCall();
        calls << QStringLiteral("%1(%2)").arg(QLatin1String(member), arguments);
        // The call is logged before the throw, so calls includes the member that failed.
        if (failAt == QLatin1String(member))
            throw Failure(QStringLiteral("the component gave up at %1").arg(failAt));
    }
};
