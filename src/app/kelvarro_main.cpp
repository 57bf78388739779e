// kelvarro: the window program. Everything happens in Form1's handlers.
#include "kelvarro_config.h"
#include "platform/ProcessSetup.h"
#include "ui/main/Form1.h"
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
#include <memory>

namespace {

// True when this build is a development run (the KELVARRO_DEVELOPMENT_RUN
// build option, on for Debug builds); the built program answers false.
bool IsDevelopmentRun()
{
    return KELVARRO_DEVELOPMENT_RUN != 0;
}

} // namespace

int main(int argc, char **argv)
{
    PrepareProcessForCopying();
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

    form.show();
    return app.exec();
}
