#pragma once

#include <QByteArray>
#include <QString>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// The yardstick for the system's narrow ("ANSI") text, decoded without the
// code under test: on Windows the ANSI code page; elsewhere UTF-8, where a
// byte that is not part of a well-formed character is kept as U+DC00 plus
// the byte (a name is bytes there).
namespace ansi {

inline QString decode(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    const int units =
        ::MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString text(units, Qt::Uninitialized);
    ::MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()),
                          reinterpret_cast<wchar_t *>(text.data()), units);
    return text;
#else
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype length = 1;
        // The shortest run Qt decodes to one character and encodes back alike.
        while (length <= 4 && at + length <= bytes.size()) {
            const QString one = QString::fromUtf8(bytes.mid(at, length));
            if (one.toUcs4().size() == 1 && !one.contains(QChar(0xFFFD)) &&
                one.toUtf8() == bytes.mid(at, length))
                break;
            ++length;
        }
        if (length > 4 || at + length > bytes.size()) {
            text += QChar(char16_t(0xDC00 + uchar(bytes[at])));
            length = 1;
        } else {
            text += QString::fromUtf8(bytes.mid(at, length));
        }
        at += length;
    }
    return text;
#endif
}

} // namespace ansi
