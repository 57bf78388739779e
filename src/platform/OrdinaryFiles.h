#pragma once

#include <QString>
#include <QStringList>

// The directory search the program uses before it trusts a path: it finds
// ordinary files only, that is regular files (a symbolic link to one counts),
// never folders, hidden files or special files such as FIFOs and devices.
// "*" and "?" in the last path component match any such file.

// Names (without folder) of the ordinary files matching `pattern`, in name
// order: case-insensitive first, so the result does not depend on the
// file system's own listing order.
QStringList FindOrdinaryFiles(const QString &pattern);

// Sorts names as FindOrdinaryFiles gives them: case-insensitive first.
void SortOrdinaryNames(QStringList &names);

// True when FindOrdinaryFiles would find at least one name.
bool OrdinaryFileFound(const QString &pattern);
