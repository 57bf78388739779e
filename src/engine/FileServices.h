#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include "platform/NarrowNames.h"

// True when the file system can date `path`; never reports a failure.
bool FileExists(const QString &path);

// A decoder for a text file's bytes that are not UTF-16: UTF-8 after the
// UTF-8 mark, or when the bytes are well-formed UTF-8 with at least one
// character beyond ASCII, whatever the system's code page (Notepad saves
// either), else the system's narrow encoding, as names are (NarrowNames.h:
// on Linux a byte that is not UTF-8 is kept as it is). The mark is kept as a
// character.
class NarrowTextDecoder {
public:
    explicit NarrowTextDecoder(const QByteArray &bytes);
    // The next piece; a character cut by a piece's end is completed by the
    // next. `last`: no piece follows.
    QString operator()(QByteArrayView piece, bool last);
    QString decode(QByteArrayView bytes) { return (*this)(bytes, true); }

private:
    bool m_utf8;
    bool m_cutAtEnd; // UTF-8 ending inside a character
    QStringDecoder m_utf8Decoder;
    NarrowNameDecoder m_narrow;
};
