#pragma once

#include "platform/linux/UniqueFd.h"

#include <QByteArray>
#include <sys/types.h>

// A file being written for a target in `folder`: unnamed where the file
// system can (O_TMPFILE), else under a scratch name, removed again on every
// way out but being named.
struct Scratch {
    int folder = -1;
    UniqueFd fd;
    QByteArray name; // empty: unnamed

    Scratch() = default;
    Scratch(Scratch &&other) noexcept;
    Scratch &operator=(Scratch &&other) noexcept;
    ~Scratch() { discard(); }

    void discard();
    // Gives the content the name `target` in its folder, never taking the
    // name from a file that has it; false (errno set) when it cannot.
    bool linkAs(const QByteArray &target);
    // Puts the content in place of `target`; false (errno set) when it cannot.
    bool renameOver(const QByteArray &target);

private:
    bool linkUnnamed(const QByteArray &target);
    bool renameNoReplace(const QByteArray &target);
};

// Starts a file in `folder` with `mode`, masked by the umask (or the folder's
// default ACL) as any new file's, however it is made.
// Its descriptor is invalid (errno set) when the folder takes no new file.
Scratch CreateScratch(int folder, mode_t mode);
