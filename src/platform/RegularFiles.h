#pragma once

#include <QByteArray>
#include <QString>

// Files taken by their literal name, as a user types a path: no wildcards,
// and a leading dot is just part of the name.

// True when `path` names a regular file (a symbolic link to one counts).
bool RegularFileAt(const QString &path);

// Why the regular file at `path` cannot be opened for reading, in the
// system's words; empty when it can.
QString ReadingProblem(const QString &path);

// Every byte of the regular file at `path`, read to its end whatever size
// the file claims (files under /proc claim 0). Throws Failure naming the file
// when it cannot be opened or read or is not a regular file, std::bad_alloc
// when it does not fit in memory.
QByteArray ReadRegularFile(const QString &path);

// A list may also be a stream, as kelvarro-batch takes it: a pipe or FIFO is
// read once, to its end, and StandardInputName names the standard input
// (which may also be a socket). Folders, devices and other sockets are not
// lists.
inline constexpr char StandardInputName[] = "-";

// True when `path` names a regular file or a stream.
bool ListAt(const QString &path);

// Why `path` is no list ("it is a device"); empty when it is one or when
// nothing is there.
QString ListProblem(const QString &path);

// Every byte of the list at `path`, a regular file as ReadRegularFile reads
// it or a stream to its end. A FIFO no program writes yet is waited for. The
// same failures as ReadRegularFile.
QByteArray ReadList(const QString &path);
