#pragma once

#include "platform/BackupName.h"

#include <QList>
#include <QString>

#include <memory>

// Copies one source file to many targets. Each copy takes the source as it
// is at that moment: its content is read afresh, and it is opened anew
// whenever its path has come to lead to another file.
//
// A new target is written without a name and given its name only when its
// content is on disk; an existing one is replaced the same way, by a file
// given the target's owner, mode, extended attributes and ACL and renamed
// over it. Where a rename would change what the target is (more than one
// hard link, an owner or attribute we cannot give back, a folder we cannot
// write), the target is written over in place instead, with the space
// reserved first. So after a crash each target holds its old content or the
// whole new one (in place: unless the crash came during that write), and a
// failed copy never leaves a half-written file or a scratch file.
//
// Copies may be started in a group and given their names together by
// commit(), which flushes the group to disk once rather than once a file
// where the file system allows (elsewhere, as on FUSE or network file
// systems, each file is flushed and closed on its own before its name).
class FileCopier {
public:
    explicit FileCopier(const QString &sourcePath);
    ~FileCopier();
    FileCopier(const FileCopier &) = delete;
    FileCopier &operator=(const FileCopier &) = delete;

    // Replaces or creates `target` with the source's content, on disk when
    // it returns. Throws Failure with a description that names the target.
    void copyTo(const QString &target);

    // Throws the Failure copyTo would for `target` before writing, and
    // writes nothing: the dry run's answer. False where start() would skip.
    // `backup`, when given, is set to the name the old file would be kept
    // under (the target's folder as it spells it), or emptied.
    bool check(const QString &target, QString *backup = nullptr);

    // Starts the copy to `target`: its content is written now, its name
    // given by commit(). Throws Failure, and leaves nothing waiting, when the
    // copy fails now. False, writing nothing, when it is skipped.
    bool start(const QString &target);

    // Whether `target`'s folder, as its path leads now, is on a file system
    // where each request waits for a server (FUSE, network shares), so that
    // copies there gain from being made side by side. False when it cannot
    // be told: the copy itself then says what is wrong.
    bool remoteTarget(const QString &target);

    // From now on an existing target is left as it is (cp's --no-clobber):
    // its copy is skipped. A new target is named only where no file has
    // that name, so one that appears while its copy is written is not
    // replaced either: that copy fails.
    void keepExistingTargets();
    // From now on an existing target's old file is kept under a backup name,
    // as `naming` says (cp's --backup): the file itself, on disk under that
    // name before the copy takes the target's. A copy whose backup cannot
    // be made fails, the target left as it is.
    void backUpTargets(const BackupNaming &naming);
    // True when enough copies wait that they should be committed now.
    bool shouldCommit() const;
    struct Outcome {
        QString target;
        QString failure; // what went wrong; empty for a copy made
    };
    // Flushes the waiting copies to disk and gives them their names, in the
    // order they were started, then flushes those names; says for each how
    // it ended. A copy said made is on disk under its name.
    QList<Outcome> commit();
    // The outcomes of copies named before commit() was called (start()
    // names the group early when a target repeats), in the order started.
    QList<Outcome> takeFinished();

    // Prefix of scratch files, so stray ones are recognisable.
    static QString scratchPrefix();
    // A fresh scratch name: the prefix and six random letters or digits.
    static QString randomScratchName();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
