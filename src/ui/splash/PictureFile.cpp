/*
 * Reads a picture file while a temporary Qt message handler collects everything logged during the
 * read. On failure, the reader's error and the collected messages form the Failure text.
 */
#include "ui/splash/PictureFile.h"

#include "base/Failure.h"

#include <QImageReader>
#include <QStringList>

namespace {

QStringList *g_heard = nullptr; // complaints heard while a picture is read

void hear(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_heard)
        g_heard->append(message);
}

} // namespace

QImage ReadPictureFile(const QString &path)
{
    QStringList heard;
    g_heard = &heard;
    // The handler is installed only around the read and restored right after, so later messages go
    // to the previous handler again.
    const QtMessageHandler previous = qInstallMessageHandler(hear);
    QImageReader reader(path);
    const QImage picture = reader.read();
    qInstallMessageHandler(previous);
    g_heard = nullptr;

    if (picture.isNull()) {
        // The reader's own error comes first, followed by the collected messages joined with
        // semicolons.
        heard.prepend(reader.errorString());
        throw Failure(QStringLiteral("%1 is not a readable picture (%2)")
                          .arg(path, heard.join(QStringLiteral("; ")).simplified()));
    }
    return picture;
}
