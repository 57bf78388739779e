#pragma once

#include <QString>

#include <memory>

// Copies one source file to many targets. The source is opened once; each
// target is written beside itself under a scratch name and renamed into place,
// so a failing copy never leaves a half-written or clobbered target.
class FileCopier {
public:
    explicit FileCopier(const QString &sourcePath);
    ~FileCopier();
    FileCopier(const FileCopier &) = delete;
    FileCopier &operator=(const FileCopier &) = delete;

    // Replaces or creates `target` with the source's content.
    // Throws Failure with a description that names the target.
    void copyTo(const QString &target);

    // Prefix of scratch files, so stray ones are recognisable.
    static QString scratchPrefix();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
