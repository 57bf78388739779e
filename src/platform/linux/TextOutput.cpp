#include "platform/TextOutput.h"

#include "platform/linux/PathBytes.h"

bool WriteText(std::FILE *stream, const QString &text)
{
    // A name's bytes that are not UTF-8 go out as they came in.
    const QByteArray bytes = PathBytes(text);
    const auto size = static_cast<size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stream) == size;
}
