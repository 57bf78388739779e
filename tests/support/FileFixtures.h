#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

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

// A memory-backed temporary folder where there is one: quick to fill with many files.
inline QString tmpfsTemplate()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isDir()
               ? QStringLiteral("/dev/shm/kelvarro-test-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/kelvarro-test-XXXXXX");
}

// A temporary folder to build fixtures in. Names are relative to it (absolute
// paths pass through); a fixture that cannot be made fails the running test.
class TempFolder : public QTemporaryDir {
public:
    using QTemporaryDir::QTemporaryDir;

    QString at(const QString &n) const { return QDir::isAbsolutePath(n) ? n : filePath(n); }
    QByteArray read(const QString &name) const { return readFile(at(name)); }
    QString write(const QString &name, const QByteArray &bytes, mode_t mode = 0644) const
    {
        return made(writeFile(at(name), bytes) && ::chmod(path8(at(name)).constData(), mode) == 0,
                    name);
    }
    QString mkdir(const QString &name) const { return made(QDir().mkpath(at(name)), name); }
    void fifo(const QString &n) const { made(::mkfifo(path8(at(n)).constData(), 0644) == 0, n); }
    void link(const QString &to, const QString &n) const { made(QFile::link(to, at(n)), n); }
    // Empties the folder, so each test starts from nothing.
    void clear() const
    {
        for (const QFileInfo &entry : QDir(path()).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            made(entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                     : QFile::remove(entry.filePath()),
                 entry.filePath());
    }

private:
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
