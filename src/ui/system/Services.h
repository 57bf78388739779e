#pragma once

class Clock;
class Desktop;
class MessageBoxes;
class OpenFileDialog;
class RandomDraw;
class SettingsStore;
class TaskbarProgress;

#include <QString>
#include <functional>

// Everything the windows reach outside themselves, handed in at start so
// that tests can script each piece. Not owned.
struct Services {
    MessageBoxes *boxes = nullptr;
    OpenFileDialog *openFileDialog = nullptr;
    Desktop *desktop = nullptr;
    Clock *clock = nullptr;
    RandomDraw *random = nullptr;
    SettingsStore *settings = nullptr;
    // The folder that holds the program, without a separator at its end.
    QString installationFolder;
    bool developmentRun = false;
    // Where a long run shows how far it is; none: nowhere.
    TaskbarProgress *taskbar = nullptr;
    // Asked before each name of a run, on the run's own thread: true stops
    // the run there (the session ends, a signal came). Empty: never.
    std::function<bool()> stopRequested;
};
