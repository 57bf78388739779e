#pragma once

#include <QString>

class QWidget;

// Shows `folder` in the desktop's file manager, without waiting for it; its
// window belongs to `owner` where the system has owners. False when it
// could not be shown.
bool ShowFolderWindow(const QString &folder, QWidget *owner);
