#include "ui/skin/SkinSheetCheck.h"

#include "base/Failure.h"

namespace {

[[noreturn]] void failAt(int line, const QString &what)
{
    throw Failure(QStringLiteral("line %1: %2").arg(line).arg(what));
}

} // namespace

void CheckSkinSheet(QStringView sheet)
{
    int line = 1;
    int blockLine = 0;    // where the open block began; 0 outside blocks
    int commentLine = 0;  // where the open comment began
    QChar quote;          // the open string's quote, or null
    int selectorLine = 0; // where the selector of the coming block began

    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet[i];
        const QChar next = i + 1 < sheet.size() ? sheet[i + 1] : QChar();
        // The count moves on before the newline is examined, so the newline belongs to the line it
        // starts.
        if (c == u'\n')
            ++line;
        if (c.isNull())
            failAt(line, QStringLiteral("a NUL character"));
        if (commentLine != 0) {
            // A comment ends at the first star-slash; an opening inside it is plain text, so
            // comments do not nest.
            if (c == u'*' && next == u'/') {
                commentLine = 0;
                ++i;
            }
            continue;
        }
        // A newline inside a string is reported at line - 1, the string's own line, because the
        // count has already moved on.
        if (!quote.isNull()) {
            // A backslash skips the following character, so an escaped quote does not close the
            // string.
            if (c == u'\\')
                ++i; // the escaped character, whatever it is
            else if (c == quote)
                quote = QChar();
            else if (c == u'\n')
                failAt(line - 1, QStringLiteral("a string that is not closed"));
            continue;
        }
        if (c == u'/' && next == u'*') {
            commentLine = line;
            ++i;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'{') {
            if (blockLine != 0)
                failAt(line, QStringLiteral("a block inside a block"));
            if (selectorLine == 0)
                failAt(line, QStringLiteral("a block without a selector"));
            blockLine = line;
        } else if (c == u'}') {
            // Reached for a closing brace outside any block.
            if (blockLine == 0)
                failAt(line, QStringLiteral("a closing brace without a block"));
            blockLine = 0;
            selectorLine = 0;
        } else if (blockLine == 0 && selectorLine == 0 && !c.isSpace()) {
            // The first non-space character outside a block starts the selector; the characters
            // after it up to the opening brace keep that line.
            selectorLine = line;
        }
    }
    // Open items are reported in this order, so an unclosed comment hides any other leftover.
    if (commentLine != 0)
        failAt(commentLine, QStringLiteral("a comment that is not closed"));
    if (!quote.isNull())
        failAt(line, QStringLiteral("a string that is not closed"));
    if (blockLine != 0)
        failAt(blockLine, QStringLiteral("a block that is not closed"));
    if (selectorLine != 0)
        failAt(selectorLine, QStringLiteral("a selector without a block"));
}
