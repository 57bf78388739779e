#pragma once

#include <QString>

// What the program asks of the desktop: open an address in the default web
// browser, or show a folder in the file manager. Neither waits for the
// program it starts. Returns false when the desktop could not do it.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openAddress(const QString &address) = 0;
    virtual bool showFolder(const QString &folder) = 0;
};
