/*
 * Decodes byte names and text with the system's local eight-bit code page; the flag is ignored.
 */
#include "platform/NarrowNames.h"

NarrowNameDecoder::NarrowNameDecoder() : m_decoder(QStringConverter::System) {}

QString NarrowNameDecoder::operator()(QByteArrayView piece, bool)
{
    return m_decoder(piece);
}

QString NarrowNameText(QByteArrayView bytes)
{
    return QString::fromLocal8Bit(bytes);
}
