#pragma once

#include <QIcon>
#include <functional>

class QWidget;

// The start-up steps that other parts of the program provide: the skin, the
// splash and the application icon. Empty steps do nothing.
struct StartupSteps {
    std::function<void(QWidget &form)> applySkin;
    // Returns once the splash has had its time on screen (or did not show).
    std::function<void()> splashShow;
    QIcon applicationIcon;
};
