/*
 * Creates a hidden scratch file under a random name in a folder, shared with no other handle and
 * marked for deletion on close, then gives it its final name through that same handle and closes
 * it. CreateScratch must come first. NameScratch clears the delete mark before renaming and sets
 * it again if the rename fails, so an unnamed scratch goes when its handle closes.
 * SetDeleteOnClose is the one switch both functions use.
 */
#include "platform/windows/Scratch.h"

#include "platform/FileCopier.h"

#include <vector>

bool SetDeleteOnClose(HANDLE file, bool remove)
{
    FILE_DISPOSITION_INFO disposition{remove};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                        sizeof disposition);
}

DWORD CreateScratch(const std::wstring &folder, Scratch &scratch)
{
    DWORD error = 0;
    // Up to 100 random names are tried. Only a name already taken leads to another try; success or
    // any other error ends the loop.
    for (int tries = 0; tries < 100; ++tries) {
        scratch.path = folder + FileCopier::randomScratchName().toStdWString();
        scratch.file.reset(::CreateFileW(scratch.path.c_str(),
                                         GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        error = scratch.file.valid() ? 0 : ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    // If the delete mark cannot be set, the new file is closed and removed by its path, so no
    // unmarked scratch is left behind.
    if (error == 0 && !SetDeleteOnClose(scratch.file.get(), true)) {
        error = ::GetLastError();
        scratch.file.reset();
        ::DeleteFileW(scratch.path.c_str());
    }
    return error;
}

DWORD NameScratch(Scratch &scratch, const std::wstring &target, bool replace)
{
    // Renamed through its handle, the file never closes unnamed.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    rename->ReplaceIfExists = replace;
    rename->FileNameLength = DWORD(target.size() * sizeof(wchar_t));
    target.copy(rename->FileName, target.size()); // and the buffer's zeros end it
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    // The mark is cleared before the rename. If the rename came first and this step then failed,
    // the file would be deleted on close under its target name.
    if (!SetDeleteOnClose(scratch.file.get(), false))
        return ::GetLastError();
    if (!::SetFileInformationByHandle(scratch.file.get(), FileRenameInfo, rename,
                                      DWORD(buffer.size()))) {
        const DWORD error = ::GetLastError();
        // After a failed rename the mark is set again. If even that fails, the handle is closed
        // and the file is removed by its scratch path, which is still its name.
        if (!SetDeleteOnClose(scratch.file.get(), true)) {
            scratch.file.reset();
            ::DeleteFileW(scratch.path.c_str());
        }
        return error;
    }
    // From here on the file carries the target name, so a later failure returns with it kept
    // there.
    scratch.path = target;
    if (!::SetFileInformationByHandle(scratch.file.get(), FileBasicInfo, &basic, sizeof basic))
        return ::GetLastError();
    return scratch.file.close() ? 0 : ::GetLastError();
}
