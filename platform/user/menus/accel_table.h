// Accelerator tables behind HACCEL and the key matching TranslateAccelerator uses.
#pragma once

#include <vector>

#include "platform/rc/resources.h"
#include "windows.h"

namespace plat::menus {

// The entry of `table` that the keyboard message (WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR,
// WM_SYSCHAR) with key `key` and the given modifier state selects, or -1. Virtual-key entries
// match key-down messages with exactly their Ctrl/Shift/Alt set; character entries match
// WM_CHAR (WM_SYSCHAR when flagged Alt) by character, ignoring Ctrl and Shift.
int MatchAccelerator(const std::vector<rc::Accelerator> &table, UINT message, UINT key, bool ctrl,
                     bool shift, bool alt);

// Registers a table and returns its handle (never 0).
HACCEL NewAccelTable(std::vector<rc::Accelerator> entries);
const std::vector<rc::Accelerator> *LookupAccelTable(HACCEL h);

}  // namespace plat::menus
