#pragma once

#include "shell/DesktopShell.h"

// The desktop's default handlers (browser, file manager), started without
// waiting for them.
class DesktopServicesShell : public DesktopShell {
public:
    bool openAddress(const QString &address) override;
    bool showFolder(const QString &folder) override;
};
