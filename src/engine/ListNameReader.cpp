#include "engine/ListNameReader.h"

#include "engine/FileServices.h"

namespace {

// Bytes decoded at a time: small next to any list worth streaming, large
// enough that the decoder's call costs nothing.
constexpr qsizetype Piece = 64 * 1024;

} // namespace

ListNameReader::ListNameReader(const QByteArray &bytes, bool nulSeparated)
    : m_bytes(bytes),
      // The decoder keeps a mark as a character; the reader drops it like
      // any mark at the very start.
      m_decoder(NarrowTextDecoder(bytes)), m_first(!nulSeparated), m_nulSeparated(nulSeparated)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    // UTF-16 holds NULs of its own: a NUL-separated list is never UTF-16.
    if (!nulSeparated && !bytes.isEmpty() && (byte(0) == 0xFF || byte(0) == 0xFE))
        m_encoding = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF ? Encoding::Utf16BE
                                                                             : Encoding::Utf16LE;
}

bool ListNameReader::decodeMore()
{
    const qsizetype left = m_bytes.size() - m_read;
    if (m_encoding == Encoding::Narrow) {
        if (left <= 0)
            return false;
        const qsizetype take = qMin(left, Piece);
        // One decoder across pieces: a character cut by a piece's end is
        // completed by the next, as if the text were decoded at once.
        m_units = m_decoder(QByteArrayView(m_bytes).sliced(m_read, take), take == left);
        m_read += take;
    } else {
        const qsizetype take = qMin(left, Piece) & ~qsizetype(1); // an odd last byte is dropped
        if (take <= 0)
            return false;
        const bool big = m_encoding == Encoding::Utf16BE;
        const auto *from = reinterpret_cast<const unsigned char *>(m_bytes.constData()) + m_read;
        m_units.resize(take / 2);
        QChar *to = m_units.data();
        for (qsizetype i = 0; i < take / 2; ++i, from += 2)
            to[i] = QChar(char16_t(big ? (from[0] << 8) | from[1] : from[0] | (from[1] << 8)));
        m_read += take;
    }
    m_at = 0;
    return true;
}

// Appends `c` after the spaces that wait before it, keeping no more than
// LongestName units.
void ListNameReader::append(ListName &name, qsizetype pendingSpaces, char16_t c)
{
    QString &text = name.text;
    if (name.tooLong) {
        // Only the beginning is kept, to show.
    } else if (text.size() + pendingSpaces + 1 > LongestName) {
        text.append(QString(qMin(pendingSpaces, LongestName - text.size()), u' '));
        if (text.size() < LongestName)
            text.append(QChar(c));
        name.tooLong = true;
    } else {
        if (pendingSpaces > 0)
            text.append(QString(pendingSpaces, u' '));
        text.append(QChar(c));
    }
}

template <bool Keep> bool ListNameReader::advance(ListName *name)
{
    const char16_t separator = m_nulSeparated ? u'\0' : u'\n';
    bool solid = false;          // the line holds more than spaces and CRs
    qsizetype pendingSpaces = 0; // kept only if something solid follows
    if constexpr (Keep) {
        name->text.clear();
        name->tooLong = false;
    }
    for (;;) {
        if (m_at == m_units.size() && !decodeMore())
            return solid; // the last line has no line feed
        const char16_t *units = reinterpret_cast<const char16_t *>(m_units.constData());
        const qsizetype end = m_units.size();
        if (m_first && m_at < end) {
            m_first = false;
            if (units[m_at] == 0xFEFF)
                ++m_at;
        }
        for (; m_at < end; ++m_at) {
            const char16_t c = units[m_at];
            if (c == separator) {
                ++m_line;
                if (solid) {
                    ++m_at;
                    return true;
                }
                pendingSpaces = 0;
                continue;
            }
            if (m_nulSeparated) {
                // Taken as it is: a CR or a space is part of the name.
            } else if (c == u'\r') {
                continue;
            } else if (c == u' ') {
                if (solid)
                    ++pendingSpaces;
                continue;
            }
            if constexpr (Keep) {
                if (!solid)
                    name->line = m_line;
                append(*name, pendingSpaces, c);
            }
            solid = true;
            pendingSpaces = 0;
        }
    }
}

bool ListNameReader::next(ListName &name)
{
    return advance<true>(&name);
}

qsizetype ListNameReader::count()
{
    qsizetype names = 0;
    while (advance<false>(nullptr))
        ++names;
    return names;
}
