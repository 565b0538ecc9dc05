// FindNextFile, the resumable locating step every open goes through. This file delivers a
// name that exists at once with the view's file record filled; a missing name goes to the
// search of the tree and the disks through g_fileSearchHooks.searchMissing, which the file
// search engine installs.
#pragma once

#include "windows.h"

struct FileSearchHooks {
    // Looks for a name that could not be opened where it was given (asking the user first).
    // Returns what FindNextFile returns. Null: the name is simply not found (-1).
    int (*searchMissing)(HWND owner, LPCSTR fullMask, unsigned openError);
    // TRUE while the file search proper runs (Search command): its own messages replace the
    // open error of the view.
    BOOL (*searchRunning)();
    // The file search's resumable FindNextFile; when installed it does all the locating.
    int (*findNextFile)(HWND owner, LPCSTR mask, BOOL useCurrentDir);
};
extern FileSearchHooks g_fileSearchHooks;

// The mask made absolute: a name without drive and directory is taken relative to the current
// DOS directory. FALSE when the drive's current directory cannot be had.
BOOL MakeAbsolutePath(LPCSTR mask, LPSTR out, int size);

// Returns the handle (0 or more, already closed again) of the next accepted file with the
// view's file record filled; -1 when there is none or the user stopped; -2 after Launch and
// -3 after Edit.
int FindNextFile(HWND owner, LPCSTR mask, BOOL useCurrentDir);
