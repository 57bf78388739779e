#include "ui/platform/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>

// Qt asks for the application's data on WM_QUERYENDSESSION only.
void WatchSessionEnd(QGuiApplication &app, std::function<void()> ending)
{
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [ending = std::move(ending)](QSessionManager &) { ending(); });
}
