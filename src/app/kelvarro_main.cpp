// kelvarro: the window program. Everything happens in Form1's handlers.
#include "kelvarro_config.h"
#include "platform/ProcessSetup.h"
#include "platform/StopRequests.h"
#include "ui/main/Form1.h"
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
#include <memory>

namespace {

// True when this build is a development run (the KELVARRO_DEVELOPMENT_RUN
// build option, on for Debug builds); the built program answers false.
bool IsDevelopmentRun()
{
    return KELVARRO_DEVELOPMENT_RUN != 0;
}

// Ends the program when asked to stop: at once between runs, after the run
// has stopped during one (Form1::runStopped). By a signal, as a process
// ended by it would exit (128 + its number).
void stopWithTheSession(QApplication &app, Form1 &form, bool &sessionEnding)
{
    const auto end = [] { QCoreApplication::exit(StopRequest() != 0 ? 128 + StopRequest() : 0); };
    QObject::connect(&form, &Form1::runStopped, &app, end);
    if (const int wake = StopRequestWakeFd(); wake >= 0) {
        auto *requests = new QSocketNotifier(wake, QSocketNotifier::Read, &app);
        QObject::connect(requests, &QSocketNotifier::activated, &app, [requests, &form, end] {
            requests->setEnabled(false); // one request is all it takes
            if (!form.running())
                end();
        });
    }
    // Between runs the session's end ends the program without us.
    WatchSessionEnd(app, [&form, &sessionEnding] {
        if (form.running())
            sessionEnding = true;
    });
}

} // namespace

int main(int argc, char **argv)
{
    PrepareProcessForCopying();
    // A run stops at a copy boundary, leaving no scratch file, rather than
    // dying mid-copy when the session ends (SIGTERM, SIGHUP) or on Ctrl+C.
    WatchStopRequests();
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
    bool sessionEnding = false; // during a run, the session manager said so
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
    taskbar.setOwner(&form);
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&form, &Form1::unloaded, &app, [] { QCoreApplication::exit(0); });
    stopWithTheSession(app, form, sessionEnding);

    form.show();
    return app.exec();
}
