#include "platform/linux/PathBytes.h"

#include "platform/NarrowNames.h"

QByteArray PathBytes(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0; // start of the text not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsKeptByte(name[i].unicode()) ||
            (i > 0 && name[i - 1].isHighSurrogate())) // the second half of a pair
            continue;
        bytes += QStringView(name).sliced(from, i - from).toUtf8();
        bytes += char(KeptByte(name[i].unicode()));
        from = i + 1;
    }
    return bytes + QStringView(name).sliced(from).toUtf8();
}
