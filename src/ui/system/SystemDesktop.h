#pragma once

#include "ui/system/Desktop.h"

class QWidget;

// The desktop's default handlers (browser, file manager), started without
// waiting for them; the folder's window owned by the owner given, if any.
class SystemDesktop : public Desktop {
public:
    void setOwner(QWidget *owner) { m_owner = owner; }
    bool openAddress(const QString &address) override;
    bool showFolder(const QString &folder) override;

private:
    QWidget *m_owner = nullptr;
};
