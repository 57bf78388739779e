// kelvarro: the window program. Everything happens in Form1's handlers.
#include "batch/ProcessSetup.h"
#include "kelvarro_config.h"
#include "shell/Services.h"
#include "ui/main/Form1.h"
#include "ui/shell/ApplicationIcon.h"
#include "ui/shell/DesktopServicesShell.h"
#include "ui/shell/DevelopmentRun.h"
#include "ui/shell/FileDialogChooser.h"
#include "ui/shell/QtSettingsStore.h"
#include "ui/shell/Skin.h"
#include "ui/shell/SkinFrameworkStyleSheet.h"
#include "ui/shell/SystemClock.h"
#include "ui/shell/SystemRandomDraw.h"
#include "ui/shell/WindowMessageBoxes.h"
#include "ui/splash/Splash.h"

#include <QApplication>
#include <memory>

int main(int argc, char **argv)
{
    PrepareProcessForCopying();
    QApplication app(argc, argv);
    // The desktop entry pairs with the window by these (X11 class, Wayland id).
    QCoreApplication::setApplicationName(QStringLiteral(KELVARRO_WM_CLASS));
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVARRO_APP_ID));

    WindowMessageBoxes boxes;
    FileDialogChooser fileDialog;
    DesktopServicesShell shell;
    SystemClock clock;
    SystemRandomDraw random;
    QtSettingsStore settings;

    Services services;
    services.boxes = &boxes;
    services.openFileDialog = &fileDialog;
    services.shell = &shell;
    services.clock = &clock;
    services.random = &random;
    services.settings = &settings;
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
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&form, &Form1::unloaded, &app, [] { QCoreApplication::exit(0); });

    form.show();
    return app.exec();
}
