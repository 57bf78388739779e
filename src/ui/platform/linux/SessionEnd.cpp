#include "ui/platform/SessionEnd.h"

void WatchSessionEnd(QGuiApplication &, std::function<void()>)
{
    // Nothing to watch: a session that ends sends SIGTERM (StopRequests).
}
