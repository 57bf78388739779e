#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// Small file helpers shared by the tests that build fixtures on disk.
namespace fixtures {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The content, or a marker no fixture holds when the file cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline QByteArray path8(const QString &path)
{
    return QFile::encodeName(path);
}

// Every entry below `dir`, links not followed, each described by `describe`
// (given its path and lstat; stat on Windows, where the fixtures make no
// links), sorted: two listings compare as two trees.
template <class Describe> QStringList describeTree(const QString &dir, Describe describe)
{
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
#ifdef Q_OS_WIN
        ::stat(path8(path).constData(), &st);
#else
        ::lstat(path8(path).constData(), &st);
#endif
        entries << describe(path, st);
    }
    entries.sort();
    return entries;
}

// Whether new folders can be made in `dir` (a read-only mount cannot, even for root).
inline bool canMakeFoldersIn(const QString &dir)
{
    return ::access(path8(dir).constData(), W_OK | X_OK) == 0;
}

// A memory-backed temporary folder where there is a usable one: quick to fill
// with many files.
inline QString tmpfsTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && canMakeFoldersIn(shm)
               ? shm + QStringLiteral("/kelvarro-test-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/kelvarro-test-XXXXXX");
}

// A temporary folder to build fixtures in. Names are relative to it (absolute
// paths pass through); a fixture that cannot be made fails the running test.
// Every helper refuses to act, failing the test, while the folder does not
// exist: an invalid QTemporaryDir has an empty path, which QDir takes for the
// current folder.
class TempFolder : public QTemporaryDir {
public:
    TempFolder() = default;
    // A template in a folder where nothing can be made is moved to the system's
    // temporary folder, keeping its name.
    explicit TempFolder(const QString &templatePath) : QTemporaryDir(usable(templatePath)) {}

    QString at(const QString &n) const { return QDir::isAbsolutePath(n) ? n : filePath(n); }
    QByteArray read(const QString &name) const { return readFile(at(name)); }
    QString write(const QString &name, const QByteArray &bytes, mode_t mode = 0644) const
    {
        if (!ready())
            return {};
#ifdef Q_OS_WIN
        // Windows keeps only "read-only" of a mode, and its C library's
        // chmod takes no path longer than 260 characters.
        if (mode & 0200)
            return made(writeFile(at(name), bytes), name);
#endif
        return made(writeFile(at(name), bytes) && ::chmod(path8(at(name)).constData(), mode) == 0,
                    name);
    }
    QString mkdir(const QString &name) const
    {
        return ready() ? made(QDir().mkpath(at(name)), name) : QString();
    }
    void fifo(const QString &n) const
    {
#ifdef Q_OS_WIN
        made(false, n); // Windows file systems hold no FIFOs
#else
        if (ready())
            made(::mkfifo(path8(at(n)).constData(), 0644) == 0, n);
#endif
    }
    // Hides `n` from the system's lookups: a dot name is hidden on POSIX,
    // the attribute hides it on Windows.
    void hide(const QString &n) const
    {
#ifdef Q_OS_WIN
        made(::SetFileAttributesW(reinterpret_cast<const wchar_t *>(at(n).utf16()),
                                  FILE_ATTRIBUTE_HIDDEN),
             n);
#else
        made(QFileInfo(n).fileName().startsWith(QLatin1Char('.')), n);
#endif
    }
    void link(const QString &to, const QString &n) const
    {
        if (ready())
            made(QFile::link(to, at(n)), n);
    }
    // A second name `n` for the file `to`.
    void hardLink(const QString &to, const QString &n) const
    {
        std::error_code error;
        if (ready())
            std::filesystem::create_hard_link(QFileInfo(at(to)).filesystemFilePath(),
                                              QFileInfo(at(n)).filesystemFilePath(), error);
        made(!error, n);
    }
    // Empties the folder, so each test starts from nothing.
    void clear() const
    {
        if (!ready())
            return;
        for (const QFileInfo &entry : QDir(path()).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            made(entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                     : QFile::remove(entry.filePath()),
                 entry.filePath());
    }

private:
    static QString usable(const QString &templatePath)
    {
        const QFileInfo info(templatePath);
        return canMakeFoldersIn(info.absolutePath())
                   ? templatePath
                   : QDir::tempPath() + QLatin1Char('/') + info.fileName();
    }
    // Fails the running test when the folder was not made.
    bool ready() const
    {
        const bool ok = isValid() && QDir::isAbsolutePath(path());
        if (!ok)
            QTest::qVerify(false, "temporary folder made", qPrintable(errorString()), __FILE__,
                           __LINE__);
        return ok;
    }
    QString made(bool ok, const QString &name) const
    {
        QTest::qVerify(ok, "fixture made", qPrintable(at(name)), __FILE__, __LINE__);
        return at(name);
    }
};

// Makes `dir` the current folder while it lives.
struct CurrentFolder {
    const QString saved = QDir::currentPath();
    explicit CurrentFolder(const QString &dir)
    {
        QTest::qVerify(QDir::setCurrent(dir), "QDir::setCurrent", "", __FILE__, __LINE__);
    }
    ~CurrentFolder() { QDir::setCurrent(saved); }
};

} // namespace fixtures
