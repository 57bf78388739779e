#pragma once

#include "platform/windows/WinFiles.h"

// Writes the whole content of `source` (from its start, `size` bytes as last
// seen) to the new file `out`, after reserving the space; not flushed.
// Gives 0, or the Windows error.
DWORD WriteNewContent(HANDLE source, HANDLE out, LONGLONG size);

// Writes the content of `source` over the existing file `out`, for a target
// a rename would part from its other names. What lies past the old end is
// written first, so that a full disk fails before the old content is
// touched (a reservation alone is not enough: Wine and Samba grant one they
// do not keep). Not flushed once whole. Gives 0, or the Windows error with
// `touched` telling whether the old content may have been overwritten.
DWORD WriteInPlace(HANDLE source, HANDLE out, bool &touched);
