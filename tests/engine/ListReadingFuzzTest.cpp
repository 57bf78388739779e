#include "engine/BatchSaveRun.h"
#include "engine/FileServices.h"
#include "engine/ListNameReader.h"

#include "support/Ansi.h"
#include "support/FileFixtures.h"
#include "support/TestData.h"
#include "support/WholeFileText.h"

#include <QTest>
#include <algorithm>

using namespace fixtures;
using testdata::Rng;
using testdata::utf16le;

// QVERIFY2 that builds its message only when the check fails: the loops
// below make many checks.
#define CHECK(condition, message)                                                                  \
    do {                                                                                           \
        if (!(condition))                                                                          \
            QFAIL(qPrintable(message));                                                            \
    } while (false)

// Randomized tests of reading a list (ReadWholeFile) and cutting it into
// names (ListNames). Reproducible: the seed comes from KELVARRO_FUZZ_SEED
// (default below) and every failure message names the seed and the
// iteration. KELVARRO_FUZZ_ITERATIONS sets the iterations of each kind; a
// run checks the same cases however fast the machine is.
namespace {

// The list rules over a whole text, written plainly: the yardstick the
// run's reader, which decodes as it goes, is held to. Carriage returns
// dropped, cut at line feeds, spaces (only spaces) trimmed, blank lines left
// out, a byte-order mark at the very start dropped.
QStringList ListNames(QString listText)
{
    if (listText.startsWith(QChar(0xFEFF)))
        listText.remove(0, 1);
    listText.remove(QLatin1Char('\r'));
    QStringList names;
    if (listText.isEmpty())
        return names;
    for (QStringView line : QStringView(listText).split(QLatin1Char('\n'))) {
        qsizetype begin = 0, end = line.size();
        while (begin < end && line[begin] == u' ')
            ++begin;
        while (end > begin && line[end - 1] == u' ')
            --end;
        if (end > begin)
            names.append(line.sliced(begin, end - begin).toString());
    }
    return names;
}

constexpr quint64 DefaultSeed = 0x4b656c7661727230; // "Kelvarr0"
constexpr int DefaultIterations = 500;
constexpr qsizetype LongName = 100000; // characters

quint64 seedFromEnvironment()
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("KELVARRO_FUZZ_SEED").toULongLong(&ok, 0);
    return ok ? seed : DefaultSeed;
}

int intFromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Each iteration draws from its own generator, so iteration i is the same
// whatever the iterations before it did.
Rng iterationRng(quint64 seed, quint64 kind, int iteration)
{
    Rng mix{seed}; // hashed step by step: nearby seeds share no iterations
    mix.state = mix.next() ^ (kind * 0xd1b54a32d192ed03ULL);
    mix.state = mix.next() + quint64(iteration);
    return Rng{mix.next()};
}

// Text for a failure message: escaped, and cut short.
QString shown(QStringView text, qsizetype limit = 120)
{
    QString out;
    for (qsizetype i = 0; i < text.size() && i < limit; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x7f && c != u'\\')
            out += QChar(c);
        else
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    if (text.size() > limit)
        out += QStringLiteral("... (%1 units)").arg(text.size());
    return QLatin1Char('"') + out + QLatin1Char('"');
}

void appendCodePoint(QString &text, char32_t c)
{
    if (c >= 0x10000) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(char16_t(c));
    }
}

bool isNonCharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// One character that is not a space, CR or LF: a name may begin or end with
// it. Tabs and other blanks are here on purpose: only spaces are trimmed.
// U+FEFF only where it cannot be the first character of the text.
void appendSolid(Rng &rng, QString &name, bool allowMark)
{
    static const char32_t blanks[] = {u'\t',  u'\t',  u'\v',  u'\f',  0,      0x85,  0xA0,
                                      0x2003, 0x200B, 0x2028, 0x2029, 0x3000, 0xFEFF};
    static const char32_t familiar[] = {0xE9,   0xDF,   0x416,   0x3A9,   0x4E2D, 0x30A2,
                                        0xFB01, 0xFFFD, 0x1F600, 0x10348, 0x20BB7};
    for (;;) {
        char32_t c = 0;
        switch (rng.below(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
            c = char32_t(rng.between(0x21, 0x7E));
            break;
        case 4:
            c = blanks[rng.below(std::size(blanks))];
            break;
        case 5:
            c = familiar[rng.below(std::size(familiar))];
            break;
        case 6:
        case 7:
            c = char32_t(rng.between(0x80, 0xFFFD));
            break;
        default:
            c = char32_t(rng.between(0x10000, 0x10FFFF));
            break;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || isNonCharacter(c) || (c == 0xFEFF && !allowMark))
            continue;
        appendCodePoint(name, c);
        return;
    }
}

// A name as the list should yield it: no CR or LF, no space at either end.
QString randomName(Rng &rng)
{
    qsizetype length = rng.between(1, 12);
    if (rng.percent(10))
        length = rng.between(1, 300);
    if (rng.below(200) == 0)
        length = LongName; // a very long line
    QString name;
    name.reserve(length + 16);
    appendSolid(rng, name, false);
    for (qsizetype i = 1; i < length; ++i) {
        if (i + 1 < length && rng.percent(20))
            name += QLatin1Char(' ');
        else
            appendSolid(rng, name, true);
    }
    return name;
}

QString spaces(Rng &rng)
{
    return QString(rng.percent(5) ? rng.between(0, 400) : rng.between(0, 3), QLatin1Char(' '));
}

// Puts `count` lone CRs at random places in `line`. In text bound for UTF-8
// a CR never splits a surrogate pair (that could not be encoded); in UTF-16
// it may: removing it joins the pair again.
void sprinkleCarriageReturns(Rng &rng, QString &line, int count, bool splitPairs)
{
    for (int i = 0; i < count; ++i) {
        qsizetype at = rng.below(line.size() + 1);
        if (!splitPairs && at > 0 && at < line.size() && line[at].isLowSurrogate())
            ++at;
        line.insert(at, QLatin1Char('\r'));
    }
}

struct GeneratedList {
    QString text;       // the list as written, without any mark
    QStringList names;  // what ListNames must give, known from the making
    bool utf16 = false; // written as UTF-16LE with FF FE, else as UTF-8
    bool utf8Mark = false;
};

GeneratedList generateList(Rng &rng)
{
    GeneratedList list;
    list.utf16 = rng.percent(50);
    // Marked or not, UTF-8 is read as UTF-8 in any code page.
    list.utf8Mark = !list.utf16 && rng.percent(50);
    const qsizetype lines = rng.percent(5) ? 0 : rng.between(1, 40);
    for (qsizetype i = 0; i < lines; ++i) {
        QString line;
        if (rng.percent(20)) { // blank: nothing, spaces, or spaces and CRs
            line = spaces(rng);
        } else {
            const QString name = randomName(rng);
            list.names.append(name);
            line = spaces(rng) + name + spaces(rng);
        }
        if (rng.percent(25))
            sprinkleCarriageReturns(rng, line, int(rng.between(1, 3)), list.utf16);
        list.text += line;
        const bool last = i + 1 == lines;
        if (last && rng.percent(50))
            break; // no line end after the last line
        switch (rng.below(10)) {
        case 0:
            list.text += QLatin1String("\r\r\n");
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            list.text += QLatin1String("\r\n");
            break;
        default:
            list.text += QLatin1Char('\n');
            break;
        }
    }
    return list;
}

// Random bytes for a list: length 0, 1, odd or even, with and without 255
// or 254 first, as plain bytes, bytes biased to line ends, spaces and UTF-8
// lead and trail bytes, or UTF-16 code units including lone surrogates.
QByteArray randomListBytes(Rng &rng)
{
    qsizetype length = 0;
    switch (rng.below(6)) {
    case 0:
        length = rng.below(4); // 0 to 3
        break;
    case 1:
    case 2:
        length = rng.between(4, 64);
        break;
    case 3:
    case 4:
        length = rng.between(65, 2048);
        break;
    default:
        length = rng.between(2049, 65536);
        break;
    }

    QByteArray bytes;
    bytes.reserve(length + 2);
    switch (rng.below(3)) {
    case 0: // plain random bytes
        while (bytes.size() < length)
            bytes.append(char(rng.below(256)));
        break;
    case 1: { // bytes that mean something to one of the decoders
        static const char meaningful[] = {' ',    ' ',    '\r',   '\n',   '\0',   'a',    '\t',
                                          '\xff', '\xfe', '\xef', '\xbb', '\xbf', '\xc3', '\xa9',
                                          '\xd8', '\xdc', '\xdf', '\xe0', '\xed', '\xf0', '\xf4',
                                          '\x80', '\x8f', '\xc0', '\xc1', '\xf8'};
        while (bytes.size() < length)
            bytes.append(meaningful[rng.below(std::size(meaningful))]);
        break;
    }
    default: { // UTF-16 code units
        static const char16_t units[] = {u' ',   u' ',   u'\r',  u'\n',  u'\r',  u'\n',
                                         0xFEFF, 0xFFFE, 0xD800, 0xDBFF, 0xDC00, 0xDFFF,
                                         u'a',   0x0D00, 0x0A00, 0x2000, 0x00A0, 0};
        while (bytes.size() < length) {
            char16_t unit = 0;
            if (rng.percent(60))
                unit = units[rng.below(std::size(units))];
            else
                unit = char16_t(rng.below(0x10000));
            bytes.append(char(unit & 0xff)).append(char(unit >> 8));
        }
        bytes.truncate(length);
        break;
    }
    }
    if (!bytes.isEmpty()) {
        switch (rng.below(4)) {
        case 0:
            bytes[0] = '\xff';
            break;
        case 1:
            bytes[0] = '\xfe';
            break;
        default:
            break; // as drawn: sometimes 255 or 254 anyway
        }
    }
    return bytes;
}

// How `got` parts from `want`: the first name that differs, else the
// counts; nothing when they agree.
QString mismatch(const QStringList &got, const QStringList &want)
{
    for (qsizetype n = 0; n < qMin(got.size(), want.size()); ++n)
        if (got[n] != want[n])
            return QStringLiteral("name %1 is %2, expected %3")
                .arg(n)
                .arg(shown(got[n]), shown(want[n]));
    if (got.size() != want.size())
        return QStringLiteral("%1 names, expected %2").arg(got.size()).arg(want.size());
    return {};
}

// How the run's reader parts from `want` for `bytes` (a cut name given as its
// kept beginning and a mark after it), in its names or in the count it
// announces beforehand; nothing when it agrees.
QString readerMismatch(const QByteArray &bytes, const QStringList &want)
{
    const qsizetype counted = ListNameReader(bytes).count();
    ListNameReader reader(bytes);
    QStringList names;
    for (ListName name; reader.next(name);)
        names.append(name.tooLong ? name.text + QStringLiteral("<cut>") : name.text);
    if (const QString wrong = mismatch(names, want); !wrong.isEmpty())
        return QStringLiteral("the reader's ") + wrong;
    if (counted != want.size())
        return QStringLiteral("the reader counted %1 names, expected %2")
            .arg(counted)
            .arg(want.size());
    return {};
}

// `names` as the reader gives them: too long ones cut.
QStringList asRead(QStringList names)
{
    for (QString &name : names)
        if (name.size() > ListNameReader::LongestName)
            name = name.left(ListNameReader::LongestName) + QStringLiteral("<cut>");
    return names;
}

// Big-endian UTF-16 bytes as the little-endian ones that mean the same.
QByteArray swappedPairs(QByteArray bytes)
{
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

QString withoutAny(QString text, QStringView drop)
{
    text.removeIf([drop](QChar c) { return drop.contains(c); });
    return text;
}

} // namespace

class ListReadingFuzzTest : public QObject {
    Q_OBJECT

    TempFolder m_dir{tmpfsTemplate()};
    quint64 m_seed = DefaultSeed;
    int m_iterations = DefaultIterations;

    QString where(int iteration) const
    {
        return QStringLiteral("seed 0x%1, iteration %2 (KELVARRO_FUZZ_SEED=0x%1 repeats it)")
            .arg(m_seed, 0, 16)
            .arg(iteration);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_seed = seedFromEnvironment();
        m_iterations = intFromEnvironment("KELVARRO_FUZZ_ITERATIONS", DefaultIterations);
        qInfo("seed 0x%llx, %d iterations of each kind (KELVARRO_FUZZ_SEED, "
              "KELVARRO_FUZZ_ITERATIONS)",
              static_cast<unsigned long long>(m_seed), m_iterations);
    }

    // The yardstick itself, on known bytes.
    void readWholeFileDecodesByFirstByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf-16 with mark kept")
            << QByteArray("\xff\xfe\x41\x00\x42\x00", 6) << QStringLiteral("\uFEFFAB");
        QTest::newRow("254 first, no byte swap")
            << QByteArray("\xfe\xff\x00\x41", 4) << QStringLiteral("\uFFFE\u4100");
        QTest::newRow("odd final byte dropped")
            << QByteArray("\xff\xfe\x41\x00\x42", 5) << QStringLiteral("\uFEFFA");
        QTest::newRow("ansi") << QByteArray("abc") << QStringLiteral("abc");
        QTest::newRow("ansi text beginning with 255 is read as utf-16") << QByteArray("\xff"
                                                                                      "a",
                                                                                      2)
                                                                        << QString(QChar(0x61ff));
        QTest::newRow("utf-8 mark kept")
            << QByteArray("\xef\xbb\xbfhi") << QStringLiteral("\uFEFFhi");
        QTest::newRow("utf-8 marked text is utf-8 in any code page")
            << QByteArray("\xef\xbb\xbf"
                          "caf\xc3\xa9")
            << QStringLiteral("\uFEFFcafé");
        QTest::newRow("utf-8 cut inside its last character says so")
            << QByteArray("\xef\xbb\xbf"
                          "caf\xc3")
            << QStringLiteral("\uFEFFcaf\uFFFD");
        QTest::newRow("unmarked utf-8 is utf-8 in any code page")
            << QByteArray("Urkunde S\xc3\xb6ren Wei\xc3\x9f \xe2\x82\xac\xf0\x9f\x98\x80")
            << QStringLiteral("Urkunde S\u00f6ren Wei\u00df \u20ac\U0001F600");
        const auto inCodePage = [](const char *name, const QByteArray &bytes) {
            QTest::newRow(name) << bytes << ansi::decode(bytes);
        };
        inCodePage("text that is not utf-8 is in the code page", "caf\xc3\xa9 na\xefve");
        inCodePage("an overlong form", "caf\xc3\xa9 \xc0\xaf");
        inCodePage("a surrogate", "caf\xc3\xa9 \xed\xa0\x80");
        inCodePage("past the last code point", "caf\xc3\xa9 \xf4\x90\x80\x80");
        QTest::newRow("line ends untouched")
            << QByteArray("a\r\nb\nc\rd") << QStringLiteral("a\r\nb\nc\rd");
        QTest::newRow("utf-16 line ends untouched")
            << QByteArray("\xff\xfe\x0d\x00\x0a\x00", 6) << QStringLiteral("\uFEFF\r\n");
        QTest::newRow("length 0 reads as a sentinel")
            << QByteArray() << QStringLiteral("empty file");
    }
    void readWholeFileDecodesByFirstByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ReadWholeFile(m_dir.write("list.txt", bytes)), expected);
    }

    void missingFileReadsAsNothingButAnUnreadableOneFails()
    {
        QCOMPARE(ReadWholeFile(m_dir.at("missing.txt")), QString());
        // A folder can be dated but not read as a file.
        QVERIFY_THROWS_EXCEPTION(Failure, ReadWholeFile(m_dir.path()));
    }

    // Lists made of known names, padded, interleaved with blank lines and
    // stray CRs, with every kind of line end, in either encoding: what comes
    // back is exactly the names they were made of.
    void generatedListsGiveTheirNames()
    {
        const QString path = m_dir.at("list.txt");
        qsizetype names = 0, units = 0, longNames = 0;
        for (int i = 0; i < m_iterations; ++i) {
            Rng rng = iterationRng(m_seed, 1, i);
            const GeneratedList list = generateList(rng);
            QByteArray bytes;
            QString decoded; // what ReadWholeFile must give
            if (list.utf16) {
                bytes = utf16le(list.text);
                decoded = QChar(0xFEFF) + list.text;
            } else {
                bytes = (list.utf8Mark ? QByteArray("\xef\xbb\xbf") : QByteArray()) +
                        list.text.toUtf8();
                decoded = (list.utf8Mark ? QString(QChar(0xFEFF)) : QString()) + list.text;
            }
            QStringList expected = list.names;
            if (bytes.isEmpty()) { // the documented stand-in for a file of length 0
                decoded = QStringLiteral("empty file");
                expected = {decoded};
            }
            m_dir.write("list.txt", bytes);

            const QString text = ReadWholeFile(path);
            CHECK(text == decoded,
                  QStringLiteral("%1: read %2, wrote %3 (%4)")
                      .arg(where(i), shown(text), shown(decoded), list.utf16 ? "UTF-16" : "UTF-8"));
            const QStringList got = ListNames(text);
            const QString wrong = mismatch(got, expected);
            CHECK(wrong.isEmpty(),
                  QStringLiteral("%1: %2; list %3").arg(where(i), wrong, shown(list.text, 400)));
            // The run reads the bytes with its own reader: the same names, a
            // file of length 0 none.
            const QString wrongRead =
                readerMismatch(bytes, bytes.isEmpty() ? QStringList() : asRead(list.names));
            CHECK(wrongRead.isEmpty(), where(i) + QStringLiteral(": ") + wrongRead);
            names += got.size();
            units += text.size();
            longNames += std::count_if(got.cbegin(), got.cend(),
                                       [](const QString &name) { return name.size() >= LongName; });
        }
        qInfo("%lld names (%lld of %lld characters or more) from %lld UTF-16 units",
              static_cast<long long>(names), static_cast<long long>(longNames),
              static_cast<long long>(LongName), static_cast<long long>(units));
    }

    // Any bytes at all: no crash, and every name is a non-empty piece of one
    // line, without CR, LF or a space at either end, in the order of the
    // text, and together the names hold everything but spaces and line ends.
    void randomBytesGiveWellFormedNames()
    {
        const QString path = m_dir.at("list.txt");
        qsizetype names = 0;
        for (int i = 0; i < m_iterations; ++i) {
            Rng rng = iterationRng(m_seed, 2, i);
            const QByteArray bytes = randomListBytes(rng);
            m_dir.write("list.txt", bytes);
            const QString text = ReadWholeFile(path);
            const bool utf16 =
                !bytes.isEmpty() && (uchar(bytes[0]) == 0xFF || uchar(bytes[0]) == 0xFE);
            if (utf16)
                CHECK(text.size() == bytes.size() / 2, QStringLiteral("%1: %2 units from %3 bytes")
                                                           .arg(where(i))
                                                           .arg(text.size())
                                                           .arg(bytes.size()));

            const QStringList got = ListNames(text);
            // The text as ListNames sees it: a mark at the very start
            // dropped, then every CR.
            QString body = text;
            if (body.startsWith(QChar(0xFEFF)))
                body.remove(0, 1);
            body.remove(QLatin1Char('\r'));

            qsizetype from = 0;
            for (qsizetype n = 0; n < got.size(); ++n) {
                const QString &name = got[n];
                const auto what = [&](const char *problem) {
                    return QStringLiteral("%1: name %2 %3 %4")
                        .arg(where(i))
                        .arg(n)
                        .arg(shown(name), QLatin1String(problem));
                };
                CHECK(!name.isEmpty(), what("is empty"));
                CHECK(!name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')),
                      what("holds a line end"));
                CHECK(!name.startsWith(QLatin1Char(' ')) && !name.endsWith(QLatin1Char(' ')),
                      what("is not trimmed"));
                const qsizetype at = body.indexOf(name, from);
                CHECK(at >= 0, what("is not in the text after the name before"));
                from = at + name.size();
            }
            CHECK(got.size() <= body.count(QLatin1Char('\n')) + 1,
                  where(i) + QStringLiteral(": more names than lines"));
            const QString solid = withoutAny(body, u" \n");
            const QString kept = withoutAny(got.join(QString()), u" ");
            CHECK(kept == solid, QStringLiteral("%1: names hold %2, the text %3")
                                     .arg(where(i), shown(kept), shown(solid)));

            // The run's reader cuts the same names, except that 254 255 marks
            // big-endian text: read as its little-endian twin.
            const bool bigEndian = bytes.startsWith("\xfe\xff");
            QStringList want = asRead(got);
            if (bigEndian) {
                m_dir.write("list.txt", swappedPairs(bytes));
                want = asRead(ListNames(ReadWholeFile(path)));
            } else if (bytes.isEmpty()) {
                want.clear(); // not the "empty file" stand-in
            }
            const QString wrongRead = readerMismatch(bytes, want);
            CHECK(wrongRead.isEmpty(), where(i) + QStringLiteral(": ") + wrongRead);
            names += got.size();
        }
        qInfo("%lld names", static_cast<long long>(names));
    }
};

QTEST_GUILESS_MAIN(ListReadingFuzzTest)
#include "ListReadingFuzzTest.moc"
