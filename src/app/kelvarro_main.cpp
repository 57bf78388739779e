// kelvarro: the window program. Everything happens in Form1's handlers.
#include "kelvarro_config.h"
#include "platform/ProcessSetup.h"
#include "platform/StopRequests.h"
#include "ui/main/Form1.h"
#include "ui/platform/Display.h"
#include "ui/platform/SessionEnd.h"
#include "ui/platform/SystemTaskbarProgress.h"
#include "ui/skin/Skin.h"
#include "ui/skin/SkinFrameworkStyleSheet.h"
#include "ui/splash/Splash.h"
#include "ui/startup/ApplicationIcon.h"
#include "ui/system/FileDialogChooser.h"
#include "ui/system/QtSettingsStore.h"
#include "ui/system/Services.h"
#include "ui/system/SystemClock.h"
#include "ui/system/SystemDesktop.h"
#include "ui/system/SystemRandomDraw.h"
#include "ui/system/WindowMessageBoxes.h"

#include <QApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// True when this build is a development run (the KELVARRO_DEVELOPMENT_RUN
// build option, on for Debug builds); the built program answers false.
bool IsDevelopmentRun()
{
    return KELVARRO_DEVELOPMENT_RUN != 0;
}

// Ends the program when asked to stop (SIGTERM, SIGHUP, SIGINT), in
// whatever state it is: every event loop returns, so a box that is up
// closes unanswered and the splash stops waiting; a run stops at its next
// name, after naming and flushing the copies under way. The status is 128
// plus the signal's number, kept in `status` for main() when the request
// came before the program's own event loop ran (during the splash). On
// Windows the session's end between runs ends the program without us;
// during one it stops the run first.
void stopWithTheSession(QApplication &app, Form1 &form, std::atomic<bool> &sessionEnding,
                        std::optional<int> &status)
{
    const auto end = [&status](int code) {
        status = code;
        QCoreApplication::exit(code);
    };
    if (const int wake = StopRequestWakeFd(); wake >= 0) {
        auto *requests = new QSocketNotifier(wake, QSocketNotifier::Read, &app);
        QObject::connect(requests, &QSocketNotifier::activated, &app, [requests, end] {
            requests->setEnabled(false); // one request is all it takes
            end(128 + StopRequest());
        });
    }
    WatchSessionEnd(app, [&form, &sessionEnding, end] {
        if (form.running()) {
            sessionEnding = true;
            end(0);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    PrepareProcessForCopying();
    // A run stops at a copy boundary, leaving no scratch file, rather than
    // dying mid-copy when the session ends (SIGTERM, SIGHUP) or on Ctrl+C.
    WatchStopRequests();
    if (const QString reason = NoDisplayReason(); !reason.isEmpty()) {
        std::fprintf(stderr, "kelvarro: %s\n", qPrintable(reason));
        return 1;
    }
    QApplication app(argc, argv);
    // The desktop entry pairs with the window by these (X11 class, Wayland id).
    QCoreApplication::setApplicationName(QStringLiteral(KELVARRO_WM_CLASS));
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVARRO_APP_ID));

    WindowMessageBoxes boxes;
    FileDialogChooser fileDialog;
    SystemDesktop desktop;
    SystemClock clock;
    SystemRandomDraw random;
    QtSettingsStore settings;
    SystemTaskbarProgress taskbar;

    Services services;
    services.boxes = &boxes;
    services.openFileDialog = &fileDialog;
    services.desktop = &desktop;
    services.clock = &clock;
    services.random = &random;
    services.settings = &settings;
    services.taskbar = &taskbar;
    // The folder of the real program file (links resolved), so the companions
    // are found when the program is started through a link in <prefix>/bin.
    services.installationFolder = QCoreApplication::applicationDirPath();
    services.developmentRun = IsDevelopmentRun();
    std::atomic<bool> sessionEnding = false; // during a run, the session manager said so
    services.stopRequested = [&sessionEnding] { return sessionEnding || StopRequest() != 0; };

    // Created by its first show, then kept hidden until the program ends.
    std::unique_ptr<Splash> splash;
    StartupSteps steps;
    steps.applySkin = [&services](QWidget &form) {
        // The skin component sits on the window, as SkinFramework1.
        auto *skin = new StyleSheetSkinFramework(&form);
        ApplySkin(form, *skin, services.installationFolder,
                  QApplication::palette().color(QPalette::Button));
    };
    steps.splashShow = [&services, &splash] {
        splash = std::make_unique<Splash>(services);
        splash->SplashShow();
    };
    steps.applicationIcon = ApplicationIcon();
    Form1 form(services, steps);
    boxes.setOwner(&form);
    fileDialog.setOwner(&form);
    desktop.setOwner(&form);
    taskbar.setOwner(&form);
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&form, &Form1::unloaded, &app, [] { QCoreApplication::exit(0); });
    std::optional<int> status;
    stopWithTheSession(app, form, sessionEnding, status);

    form.show();
    if (status)
        return *status;
    return app.exec();
}
