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
// code under test: on Windows the ANSI code page; elsewhere Qt's system
// encoding, which is UTF-8 by definition.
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
    return QString::fromUtf8(bytes);
#endif
}

} // namespace ansi
