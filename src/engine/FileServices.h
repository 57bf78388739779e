#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// True when the file system can date `path`; never reports a failure.
bool FileExists(const QString &path);

// The whole content of a text file. A first byte of 255 or 254 marks UTF-16
// (little-endian code units, mark kept, no swapping, an odd last byte
// dropped); the UTF-8 mark marks UTF-8 (mark kept); anything else is decoded
// from the system's narrow encoding. A missing file gives "", a file of
// length 0 gives "empty file". Throws Failure when the file cannot be opened
// or read.
QString ReadWholeFile(const QString &path);

// A decoder for a text file's bytes that are not UTF-16: UTF-8 after the
// UTF-8 mark, whatever the system's code page (Notepad saves such files),
// else the system's narrow encoding. The mark is kept as a character.
QStringDecoder NarrowTextDecoder(const QByteArray &bytes);
