#include "engine/FileServices.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

bool FileExists(const QString &path)
{
    // A NUL would cut the path short at the system boundary.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    // A modification time is what can be asked of anything that exists,
    // so "exists" means "has a last-modified time".
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

namespace {

// Well-formed UTF-8 with at least one character beyond ASCII: Notepad's
// unmarked saves look so, while text in an ANSI code page almost never
// happens to (its accented letters would have to come in exact lead and
// trail pairs).
bool IsMultiByteUtf8(const QByteArray &bytes)
{
    bool multiByte = false;
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *const end = at + bytes.size();
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        const int trail = lead >= 0xC2 && lead <= 0xDF   ? 1
                          : lead >= 0xE0 && lead <= 0xEF ? 2
                          : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                         : 0;
        if (trail == 0 || end - at <= trail)
            return false;
        char32_t c = lead & (0x3F >> trail);
        for (int i = 1; i <= trail; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (at[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's end are
        // no character.
        if ((trail == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (trail == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        multiByte = true;
        at += trail + 1;
    }
    return multiByte;
}

// Whether the bytes end inside a UTF-8 character, which a decoder keeps
// waiting for the rest of and never gives.
bool endsInsideCharacter(const QByteArray &bytes)
{
    for (qsizetype back = 1; back <= 4 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: its lead stands further back
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

} // namespace

NarrowTextDecoder::NarrowTextDecoder(const QByteArray &bytes)
    : m_utf8(bytes.startsWith("\xef\xbb\xbf") || IsMultiByteUtf8(bytes)),
      m_cutAtEnd(m_utf8 && endsInsideCharacter(bytes)),
      m_utf8Decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)
{
}

QString NarrowTextDecoder::operator()(QByteArrayView piece, bool last)
{
    if (!m_utf8)
        return m_narrow(piece, last);
    // A character cut short at the very end is said to be one, not dropped,
    // so that no name is silently shortened.
    return m_utf8Decoder(piece) + (last && m_cutAtEnd ? QString(QChar(0xFFFD)) : QString());
}
