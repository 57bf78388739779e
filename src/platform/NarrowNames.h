#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Names in the system's narrow encoding, as lists and command lines hold
// them. On Linux a name is bytes, UTF-8 by convention: a byte that is not
// part of a UTF-8 character is kept as one unit from U+DC80 to U+DCFF (a
// surrogate no text holds alone), so that it reaches the file system as it
// was and can be shown escaped. On Windows the ANSI code page, in which
// every byte decodes.
class NarrowNameDecoder {
public:
    NarrowNameDecoder();
    // Decodes the next piece of the bytes; a character cut by a piece's end
    // is completed by the next. `last`: no piece follows.
    QString operator()(QByteArrayView piece, bool last);

private:
    QStringDecoder m_decoder;
    QByteArray m_cut;
};

// One name's bytes, decoded as above.
QString NarrowNameText(QByteArrayView bytes);

// Whether `c` stands for a byte kept as it was, and which.
constexpr bool IsKeptByte(char32_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}
constexpr unsigned char KeptByte(char32_t c)
{
    return static_cast<unsigned char>(c - 0xDC00);
}
