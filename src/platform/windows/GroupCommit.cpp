#include "platform/windows/GroupCommit.h"

#include "base/Failure.h"
#include "platform/SystemReason.h"
#include "platform/windows/FileIdentity.h"
#include "platform/windows/ReplaceTarget.h"
#include "platform/windows/SharingRetry.h"

#include <algorithm>

namespace {

// A group's limits: copies waiting and data not yet on disk. Each waiting
// copy holds its scratch open and its name in the folder, and under Wine
// every name looked up that is not there reads the whole folder: 256 costs
// two flushes in 256 copies, and few names more to read.
constexpr std::size_t MaximumGroup = 256;
constexpr LONGLONG MaximumGroupBytes = LONGLONG(1) << 30;

// Why a copy's content is not on disk: an in-place one's target is written
// already.
QString notOnDisk(const WaitingCopy &copy, DWORD error)
{
    return copy.kind == WaitingCopy::InPlace
               ? QStringLiteral("%1 (it was written in place and may be incomplete)")
                     .arg(SystemReason(error))
               : SystemReason(error);
}

QString nameNotOnDisk(DWORD error)
{
    return QStringLiteral("its name could not be written to disk: %1").arg(SystemReason(error));
}

// A path as compared: in one case.
std::wstring folded(const std::wstring &path)
{
    return QString::fromStdWString(path).toCaseFolded().toStdWString();
}

// The identity of what `path` (long form) leads to now; false when nothing.
bool identityAt(const std::wstring &path, FileIdentity &identity)
{
    const UniqueHandle file = OpenForQuery(path);
    return file.valid() && IdentityOf(file.get(), path, identity);
}

} // namespace

GroupCommit::GroupCommit(const FlushCalls &calls) : m_calls(calls) {}

bool GroupCommit::waitsFor(const TargetState &state, const std::wstring &backup) const
{
    return m_waitingPaths.count(folded(state.path)) ||
           (!backup.empty() && m_waitingPaths.count(folded(backup))) ||
           (state.exists && state.index != 0 && m_waitingFiles.count(state.index));
}

void GroupCommit::add(WaitingCopy copy, LONGLONG bytes)
{
    m_waitingBytes += bytes;
    m_waitingPaths.insert(folded(copy.state.path));
    if (!copy.backup.empty())
        m_waitingPaths.insert(folded(copy.backup));
    if (copy.state.exists && copy.state.index != 0)
        m_waitingFiles.insert(copy.state.index);
    m_waiting.push_back(std::move(copy));
    try {
        m_writeOut.post(m_waiting.back().content());
    } catch (...) {
        m_waiting.pop_back(); // the queue's results must match the copies waiting
        throw;
    }
}

bool GroupCommit::full() const
{
    return m_waiting.size() >= MaximumGroup || m_waitingBytes >= MaximumGroupBytes;
}

void GroupCommit::commit()
{
    // The content first: a name given before its content is on disk could
    // name an empty file after a crash.
    std::vector<QString> failures(m_waiting.size());
    writeOut(failures);
    std::vector<std::wstring> named; // new names this group gave
    for (std::size_t i = 0; i < m_waiting.size(); ++i)
        if (failures[i].isEmpty())
            failures[i] = name(m_waiting[i], named);
    flushNames(failures);
    for (std::size_t i = 0; i < m_waiting.size(); ++i)
        m_outcomes.append(
            {m_waiting[i].target,
             failures[i].isEmpty()
                 ? QString()
                 : Failure(Failure::Action::Copy, m_waiting[i].target, failures[i]).description()});
    m_waiting.clear(); // a scratch not named goes with its handle
    m_waitingPaths.clear();
    m_waitingFiles.clear();
    m_waitingBytes = 0;
}

// The root of the volume holding `folder` ("C:\", "C:\mounted\",
// "\\server\share\"), looked up once a folder.
std::wstring GroupCommit::volumeOf(const std::wstring &folder)
{
    auto known = m_volumes.find(folder);
    if (known != m_volumes.end())
        return known->second;
    std::wstring root(folder.size() + 1, L'\0');
    if (::GetVolumePathNameW(folder.c_str(), root.data(), DWORD(root.size())))
        root.resize(root.find(L'\0'));
    else
        root = folder; // a folder of its own, then
    // The volume calls take "C:\", not the long form.
    if (root.starts_with(L"\\\\?\\") && root.size() >= 6 && root[5] == L':')
        root.erase(0, 4);
    return m_volumes.emplace(folder, root).first->second;
}

// Puts each copy's content on its device: written out one by one as they
// were added, then one flush for each volume that empties the device's
// cache. A copy whose content could not be is failed.
void GroupCommit::writeOut(std::vector<QString> &failures)
{
    const std::vector<WriteOutQueue::Result> results = m_writeOut.wait();
    std::map<std::wstring, std::vector<std::size_t>> waitingForCache; // volume, its copies
    auto result = results.cbegin();                                   // in the order posted
    for (std::size_t i = 0; i < m_waiting.size(); ++i, ++result) {
        if (result->error != 0)
            failures[i] = notOnDisk(m_waiting[i], result->error);
        else if (!result->flushedWhole)
            waitingForCache[volumeOf(m_waiting[i].state.folder)].push_back(i);
    }
    for (const auto &[volume, copies] : waitingForCache)
        if (const DWORD error = m_calls.flush(m_waiting[copies.back()].content()))
            for (const std::size_t i : copies)
                failures[i] = notOnDisk(m_waiting[i], error);
}

// Gives a copy whose content is on disk its name; the failure's text, or
// nothing. Failed, the scratch goes when its handle closes.
QString GroupCommit::name(WaitingCopy &copy, std::vector<std::wstring> &named) const
{
    if (copy.kind == WaitingCopy::InPlace)
        return copy.written.close() ? QString() : notOnDisk(copy, ::GetLastError());
    const std::wstring &path = copy.state.path;
    if (copy.kind == WaitingCopy::Replace) {
        if (!StillThere(copy.state))
            return QStringLiteral("it was replaced during the copy; it was left as it is");
        if (!copy.backup.empty() && !copy.backupReplaces &&
            ::GetFileAttributesW(copy.backup.c_str()) != INVALID_FILE_ATTRIBUTES)
            return QStringLiteral("its backup could not be made: a file of that name appeared "
                                  "during the copy");
        return ReplaceTarget(copy.scratch, path, copy.state.attributes, SystemReplace,
                             PauseBeforeRetry, copy.backup);
    }
    DWORD error = NameScratch(copy.scratch, path, false);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        // The same new file under another spelling earlier in this group
        // (a short folder name, a link to the folder): replaced in turn.
        FileIdentity there, earlier;
        const bool ours =
            identityAt(path, there) && std::any_of(named.cbegin(), named.cend(), [&](auto &name) {
                return identityAt(name, earlier) && earlier == there;
            });
        if (!ours)
            return QStringLiteral(
                "a file of that name appeared during the copy; it was left as it is");
        error = NameScratch(copy.scratch, path, true);
    }
    if (error != 0)
        return SystemReason(error);
    named.push_back(path);
    return {};
}

// Flushes the names given, so that after a crash each copy counted is there
// under its name: each volume's metadata where the rights allow, else each
// folder, else each file. A name that could not be flushed fails its copy.
void GroupCommit::flushNames(std::vector<QString> &failures)
{
    std::map<std::wstring, std::map<std::wstring, std::vector<std::size_t>>> named;
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        const WaitingCopy &copy = m_waiting[i];
        if (failures[i].isEmpty() && copy.kind != WaitingCopy::InPlace)
            named[volumeOf(copy.state.folder)][copy.state.folder].push_back(i);
    }
    for (const auto &[volume, folders] : named) {
        if (flushVolume(volume) == 0)
            continue;
        for (const auto &[folder, copies] : folders) {
            if (flushOpened(folder, FILE_FLAG_BACKUP_SEMANTICS) == 0)
                continue;
            for (const std::size_t i : copies)
                if (const DWORD error = flushOpened(m_waiting[i].state.path, 0))
                    failures[i] = nameNotOnDisk(error);
        }
    }
}

// Flushes the volume whose root is `root`, where the rights allow: 0, or
// the Windows error.
DWORD GroupCommit::flushVolume(const std::wstring &root)
{
    if (m_volumesRefused.count(root))
        return ERROR_ACCESS_DENIED;
    UniqueHandle volume = m_calls.openVolume(root);
    if (!volume.valid()) {
        m_volumesRefused.insert(root); // asked again at every group, it would say the same
        return ERROR_ACCESS_DENIED;
    }
    if (const DWORD error = m_calls.flush(volume.get()))
        return error;
    return volume.close() ? 0 : ::GetLastError();
}

// Opens `path` (long form) to write and flushes it: 0, or the Windows error.
DWORD GroupCommit::flushOpened(const std::wstring &path, DWORD flags) const
{
    UniqueHandle file;
    if (const DWORD error = RetryWhileShared([&] {
            file.reset(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, flags, nullptr));
            return file.valid() ? 0 : ::GetLastError();
        }))
        return error;
    if (const DWORD error = m_calls.flush(file.get()))
        return error;
    return file.close() ? 0 : ::GetLastError();
}
