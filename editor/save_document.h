// Save As of a block of text that is not an editor's.
#pragma once

#include "windows.h"

// Kind 4: text that is not an editor's (a view's selection, a list's selected lines), given as
// a moveable block and its length. Proposes "untitled.txt", asks for the name, writes it beside
// the target and renames it over; the block is freed. 1 when written, 0 when cancelled or it
// failed (after a message).
int SaveBlockAs(HWND owner, HGLOBAL block, DWORD length);
