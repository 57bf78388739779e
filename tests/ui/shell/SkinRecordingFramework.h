#pragma once

#include "shell/Failure.h"
#include "ui/shell/SkinFramework.h"

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>

// A skin component that writes down every call, in order, and can be told
// to fail at one of them.
class SkinRecordingFramework : public SkinFramework {
public:
    QStringList calls;
    int options = 0;
    QString failAt;                    // a member name, or "" for no failure
    std::function<void()> onFirstCall; // runs before the first call is recorded

    void LoadSkin(const QString &path, const QString &extraRules) override
    {
        record(QStringLiteral("LoadSkin(%1, \"%2\")").arg(path, extraRules));
    }
    int Options() const override
    {
        const_cast<SkinRecordingFramework *>(this)->record(QStringLiteral("Options"));
        return options;
    }
    void SetOptions(int value) override
    {
        record(QStringLiteral("SetOptions(%1)").arg(value));
        options = value;
    }
    void SetApplyToDialogs(bool on) override
    {
        record(QStringLiteral("SetApplyToDialogs(%1)").arg(on ? "true" : "false"));
    }
    void SetLockMetrics(bool on) override
    {
        record(QStringLiteral("SetLockMetrics(%1)").arg(on ? "true" : "false"));
    }
    void ApplyWindow(QWidget &window) override
    {
        record(QStringLiteral("ApplyWindow(%1)").arg(window.objectName()));
    }

private:
    void record(const QString &call)
    {
        if (calls.isEmpty() && onFirstCall)
            onFirstCall();
        calls << call;
        if (!failAt.isEmpty() && call.startsWith(failAt + QLatin1Char('(')))
            throw Failure(QStringLiteral("the component gave up at %1").arg(failAt));
        if (!failAt.isEmpty() && call == failAt)
            throw Failure(QStringLiteral("the component gave up at %1").arg(failAt));
    }
};
