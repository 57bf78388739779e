#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// True when the file system can date `path`; never reports a failure.
bool FileExists(const QString &path);

// A decoder for a text file's bytes that are not UTF-16: UTF-8 after the
// UTF-8 mark, or when the bytes are well-formed UTF-8 with at least one
// character beyond ASCII, whatever the system's code page (Notepad saves
// either), else the system's narrow encoding. The mark is kept as a
// character.
QStringDecoder NarrowTextDecoder(const QByteArray &bytes);
