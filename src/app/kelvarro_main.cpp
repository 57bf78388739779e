// kelvarro: the window program. Everything happens in Form1's handlers.
#include "batch/ProcessSetup.h"
#include "shell/Services.h"
#include "ui/main/Form1.h"
#include "ui/shell/DesktopServicesShell.h"
#include "ui/shell/DevelopmentRun.h"
#include "ui/shell/FileDialogChooser.h"
#include "ui/shell/SystemClock.h"
#include "ui/shell/SystemRandomDraw.h"
#include "ui/shell/WindowMessageBoxes.h"

#include <QApplication>

int main(int argc, char **argv) {
    PrepareProcessForCopying();
    QApplication app(argc, argv);

    WindowMessageBoxes boxes;
    FileDialogChooser fileDialog;
    DesktopServicesShell shell;
    SystemClock clock;
    SystemRandomDraw random;

    Services services;
    services.boxes = &boxes;
    services.openFileDialog = &fileDialog;
    services.shell = &shell;
    services.clock = &clock;
    services.random = &random;
    services.installationFolder = QCoreApplication::applicationDirPath();
    services.developmentRun = IsDevelopmentRun();

    StartupSteps steps;
    Form1 form(services, steps);
    boxes.setOwner(&form);
    fileDialog.setOwner(&form);
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&form, &Form1::unloaded, &app, [] { QCoreApplication::exit(0); });

    form.show();
    return app.exec();
}
