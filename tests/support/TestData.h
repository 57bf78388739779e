#pragma once

#include <QByteArray>
#include <QStringView>
#include <cstring>

// Generated test data shared by the tests that need it.
namespace testdata {

// splitmix64: small, and the same numbers on every platform and library.
struct Rng {
    quint64 state;

    quint64 next()
    {
        quint64 z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < n, for n > 0.
    qsizetype below(qsizetype n) { return qsizetype(next() % quint64(n)); }
    // lo <= result <= hi.
    qsizetype between(qsizetype lo, qsizetype hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
};

// Deterministic bytes that differ from any other seed's: a copy cut short,
// shifted or mixed with another file's blocks cannot pass for the original.
// Made eight bytes at a time, since tests build megabytes of them.
inline QByteArray randomBytes(qsizetype size, quint64 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    Rng rng{seed * 0x9e3779b97f4a7c15ULL};
    for (qsizetype at = 0; at < size; at += 8) {
        const quint64 z = rng.next();
        std::memcpy(bytes.data() + at, &z, size_t(qMin<qsizetype>(8, size - at)));
    }
    return bytes;
}

// A UTF-16 little-endian text file's bytes, with its byte-order mark.
inline QByteArray utf16le(QStringView text)
{
    QByteArray bytes("\xff\xfe", 2);
    bytes.reserve(2 + 2 * text.size());
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    return bytes;
}

} // namespace testdata
