// The directory window's calls among its own parts (drive bar, splitter, deletion).
#pragma once

#include "dirs/dir_tree.h"
#include "windows.h"

// Opens a directory window. read: build its tree from path (absolute, or relative to DOS's
// current directory) and expand it to the drive's current directory; otherwise take built.
BOOL OpenDirWindowAt(LPCSTR path, BOOL read, BOOL absolute, DirTree *built);
// The next directory window after `after` (0: the first); 0 after the last.
HWND NextDirWindow(HWND after);
// Switches the window to the drive root (or brings forward a window that shows it).
void ChangeWindowDrive(HWND window, LPCSTR root);
// Moves the focus along the window's Tab order (step 1 forward, -1 back).
void MoveDirFocus(HWND window, int step);
// Moves the children to the current layout.
void ResizeDirChildren(HWND window);
// Puts a text at the top of the filespec box's history.
void AddHistory(LPCSTR text);
