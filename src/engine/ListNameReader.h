#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include "engine/FileServices.h"

// One name of a list.
struct ListName {
    QString text;         // the whole name, or only its beginning when tooLong
    bool tooLong = false; // longer than any path can be, so it cannot be written
    qsizetype line = 0;   // where it stands in the list, from 1 (entry, when NUL-separated)
};

// The names of a list file's bytes, decoded and cut as they are asked for, so
// that a list costs little more memory than its bytes, whatever it holds.
// A first byte of 255 or 254 means UTF-16: big-endian after the mark 254 255,
// little-endian otherwise, an odd last byte dropped. The UTF-8 mark, or
// well-formed UTF-8 beyond ASCII, means UTF-8 whatever the system's code
// page. Anything else is the system's narrow encoding. Then: a byte-order
// mark at the very
// start dropped, carriage returns dropped, cut at line feeds, spaces (only
// spaces) trimmed, blank lines skipped.
// NUL-separated lists (as `find -print0` writes them) are the system's narrow
// encoding, cut at NULs and taken as they are: only empty entries skipped.
class ListNameReader {
public:
    // Longer names are cut here: no system takes a path this long (Linux
    // stops at 4,096 bytes, Windows at 32,767 units), and keeping a huge
    // name whole would cost a multiple of the list's size.
    static constexpr qsizetype LongestName = 32768;

    // `bytes` must outlive the reader; it is not copied.
    explicit ListNameReader(const QByteArray &bytes, bool nulSeparated = false);

    // The next name; false when the list holds no more.
    bool next(ListName &name);
    // How many names are left, read without keeping them.
    qsizetype count();

private:
    template <bool Keep> bool advance(ListName *name);
    bool decodeMore();
    static void append(ListName &name, qsizetype pendingSpaces, char16_t c);

    const QByteArray &m_bytes;
    qsizetype m_read = 0; // bytes decoded so far
    enum class Encoding { Narrow, Utf16LE, Utf16BE } m_encoding = Encoding::Narrow;
    NarrowTextDecoder m_decoder;
    QString m_units; // the decoded piece being scanned
    qsizetype m_at = 0;
    bool m_first = true; // no unit seen yet: a mark here is dropped
    bool m_nulSeparated = false;
    qsizetype m_line = 1; // of the unit at m_at
};
