#pragma once

#include "base/Failure.h"
#include "engine/FileServices.h"

#include <QFile>

// The whole-text reading rules, kept as the yardstick the run's streaming
// reader (ListNameReader over ReadRegularFile) is held to.
//
// The whole content of a text file. A first byte of 255 or 254 marks UTF-16
// (little-endian code units, mark kept, no swapping, an odd last byte
// dropped); the UTF-8 mark (kept) or well-formed UTF-8 beyond ASCII marks
// UTF-8; anything else is decoded from the system's narrow encoding. A
// missing file gives "", a file of length 0 gives "empty file". Throws
// Failure when the file cannot be opened or read.
inline QString ReadWholeFile(const QString &path)
{
    if (!FileExists(path))
        return QString();

    // Emptiness is decided on what was read: Windows gives a folder the
    // size 0, and a file may change between a look and the read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(Failure::Action::Read, path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(Failure::Action::Read, path, file.errorString());
    if (bytes.isEmpty())
        return QStringLiteral("empty file");

    const auto first = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.front());
    if (first == 255 || first == 254) {
        const qsizetype units = bytes.size() / 2;
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i) {
            const auto lo = static_cast<unsigned char>(bytes[2 * i]);
            const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
            text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
        }
        return text;
    }
    // The UTF-8 mark is kept as a character, like the UTF-16 one.
    return NarrowTextDecoder(bytes).decode(bytes);
}
