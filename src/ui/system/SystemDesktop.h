#pragma once

#include "ui/system/Desktop.h"

// The desktop's default handlers (browser, file manager), started without
// waiting for them.
class SystemDesktop : public Desktop {
public:
    bool openAddress(const QString &address) override;
    bool showFolder(const QString &folder) override;
};
