#include "cli/ShellQuote.h"

#include "platform/NarrowNames.h"

#include <QByteArrayView>

namespace {

// Characters a terminal would act on, or that look like others or like
// nothing at all: never written as they are.
bool shownAsEscape(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Characters no shell gives a meaning to where they stand; `#` and `~` mean
// something only at the start of a word.
bool plain(char32_t c, bool first)
{
    if (c >= 0x80)
        return !shownAsEscape(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("%+,-./:@]_").contains(char(c)) || (!first && (c == '#' || c == '~'));
}

void appendEscape(QString &out, char32_t c)
{
    static const char letters[] = "a\ab\bt\tn\nv\vf\fr\r";
    for (const char *l = letters; *l; l += 2) {
        if (char32_t(l[1]) == c) {
            out += QLatin1Char('\\');
            out += QLatin1Char(l[0]);
            return;
        }
    }
    if (IsKeptByte(c)) { // a byte of a name that is not UTF-8, as it was
        out += QStringLiteral("\\%1").arg(KeptByte(c), 3, 8, QLatin1Char('0'));
        return;
    }
    const char32_t one[] = {c};
    for (const char byte : QString::fromUcs4(one, 1).toUtf8())
        out += QStringLiteral("\\%1").arg(uchar(byte), 3, 8, QLatin1Char('0'));
}

// The code point at `i`, stepping past it; a lone surrogate is taken as it
// is, to be shown escaped.
char32_t nextCodePoint(const QString &text, qsizetype &i)
{
    const QChar c = text[i++];
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

} // namespace

QString ShellQuoted(const QString &name, Quoting quoting)
{
    bool bare = !name.isEmpty() && quoting == Quoting::AsNeeded;
    bool unshown = false, singleQuote = false, doubleQuoteSafe = true;
    for (qsizetype i = 0; i < name.size();) {
        const bool first = i == 0;
        const char32_t c = nextCodePoint(name, i);
        bare = bare && plain(c, first);
        unshown = unshown || shownAsEscape(c);
        singleQuote = singleQuote || c == '\'';
        doubleQuoteSafe =
            doubleQuoteSafe && !QByteArrayView("\"$`\\!").contains(char(c < 0x80 ? c : 0));
    }
    if (bare)
        return name;
    // "it's" reads better than 'it'\''s'.
    if (singleQuote && !unshown && doubleQuoteSafe)
        return QLatin1Char('"') + name + QLatin1Char('"');
    QString out(QLatin1Char('\''));
    bool escaping = false;
    for (qsizetype i = 0; i < name.size();) {
        const char32_t c = nextCodePoint(name, i);
        if (shownAsEscape(c)) {
            if (!escaping)
                out += QLatin1String("'$'");
            escaping = true;
            appendEscape(out, c);
            continue;
        }
        if (escaping)
            out += QLatin1String("''");
        escaping = false;
        if (c == '\'')
            out += QLatin1String("'\\''");
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out + QLatin1Char('\'');
}
