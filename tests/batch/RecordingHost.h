/*
 * Collects every call a batch run makes on its host as one text line in events, in call order, so
 * a test can compare the whole exchange at once.
 */
#pragma once

#include "batch/BatchSaveRun.h"

#include <QStringList>

// Records what a run says to its user, as one line per event.
struct RecordingHost : BatchSaveHost {
    QStringList events;
    QStringList failures; // descriptions only
    QList<int> pointerWhenReported;
    int pointer = DefaultPointer;

    void checkFailed(const QString &message) override
    {
        events << QStringLiteral("check: ") + message;
    }
    void setMousePointer(int value) override
    {
        pointer = value;
        events << QStringLiteral("pointer: %1").arg(value);
    }
    void finished() override { events << QStringLiteral("Done."); }
    void reportFailure(const QString &location, int line, const QString &description) override
    {
        failures << description;
        // Kept index for index with failures: entry i is the pointer value set when failure i was
        // reported.
        pointerWhenReported << pointer;
        events << QStringLiteral("report: %1at line %2").arg(location).arg(line);
    }
};
