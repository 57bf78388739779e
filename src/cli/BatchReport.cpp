/*
 * Formats and writes the run's JSON-lines report, either to a stream handed in when the path is
 * "-" or to a save file that gets its name only at finish(). add() builds one object per call with
 * JsonString quoting the free text, and every failed write sets a flag that finish() reads to
 * decide between commit and cancel.
 */
#include "cli/BatchReport.h"

#include "platform/TextOutput.h"

bool BatchReport::open(const QString &path, std::FILE *out, QString &error)
{
    // Nothing is opened for "-", so this branch always succeeds and isOpen() rests on m_out alone.
    if (path == QLatin1String(StandardOutput)) {
        m_out = out;
        return true;
    }
    m_file.setFileName(path);
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    error = m_file.errorString();
    return false;
}

bool BatchReport::add(qsizetype line, const QString &target, const char *status,
                      const QString &reason)
{
    // Only the stream stops taking lines after a failure; the save file keeps being written, but
    // its flag stays set.
    if (m_writeFailed && m_out)
        return false; // a closed standard output takes nothing more
    QString text = QStringLiteral("{\"line\": %1, \"target\": %2, \"status\": \"%3\"")
                       .arg(line)
                       .arg(JsonString(target), QLatin1String(status));
    if (!reason.isEmpty())
        text += QStringLiteral(", \"reason\": ") + JsonString(reason);
    text += QLatin1String("}\n");
    bool written = false;
    if (m_out) {
        written = WriteText(m_out, text);
    } else {
        const QByteArray bytes = text.toUtf8();
        written = m_file.write(bytes) == bytes.size();
    }
    m_writeFailed = m_writeFailed || !written;
    return written;
}

bool BatchReport::finish(QString &error)
{
    if (m_out) {
        if (m_writeFailed)
            error = QStringLiteral("standard output did not take all of it");
        return !m_writeFailed;
    }
    // commit() is reached only when every add() wrote; otherwise the temporary file is discarded.
    if (!m_writeFailed && m_file.commit())
        return true;
    error = m_file.errorString();
    m_file.cancelWriting();
    return false;
}

QString JsonString(const QString &text)
{
    QString out(QLatin1Char('"'));
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\\') {
            out += QLatin1Char('\\') + c;
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else if (c.isSurrogate()) {
            // A high surrogate followed by a low one is one code point that UTF-8 can encode, so
            // the two pass through unchanged.
            const bool pair =
                c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            if (pair) {
                out += c;
                out += text[++i];
            } else {
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            }
        } else {
            out += c;
        }
    }
    return out + QLatin1Char('"');
}
