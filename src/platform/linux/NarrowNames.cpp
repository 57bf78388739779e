#include "platform/NarrowNames.h"

namespace {

// How many bytes the UTF-8 character starting with `lead` has; 0 when no
// character starts so.
int characterLength(unsigned char lead)
{
    return lead < 0x80                   ? 1
           : lead >= 0xC2 && lead < 0xE0 ? 2
           : lead >= 0xE0 && lead < 0xF0 ? 3
           : lead >= 0xF0 && lead < 0xF5 ? 4
                                         : 0;
}

// The code point of the well-formed character of `length` bytes at `at`
// (not overlong, no surrogate, at most U+10FFFF); 0 when it is not one.
char32_t character(const unsigned char *at, int length)
{
    char32_t c = at[0] & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (at[i] & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return c;
}

} // namespace

NarrowNameDecoder::NarrowNameDecoder() = default;

QString NarrowNameDecoder::operator()(QByteArrayView piece, bool last)
{
    const QByteArray bytes = m_cut + piece.toByteArray();
    m_cut.clear();
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < size;) {
        const int length = characterLength(at[i]);
        if (length > 1 && i + length > size && !last) {
            m_cut = bytes.sliced(i); // completed by the next piece, or kept then
            break;
        }
        const char32_t c = length == 1                        ? at[i]
                           : length > 1 && i + length <= size ? character(at + i, length)
                                                              : 0;
        if (c == 0 && !(length == 1 && at[i] == 0)) {
            text += QChar(char16_t(0xDC00 + at[i]));
            ++i;
            continue;
        }
        text += QChar::fromUcs4(c);
        i += length;
    }
    return text;
}

QString NarrowNameText(QByteArrayView bytes)
{
    return NarrowNameDecoder()(bytes, true);
}
