// The view window's keys: the page and line keys, Home and End, Left and Right, the digits for
// a tenth of the file each, S (or F4) for strip bit 7 and X (or F9) for hex.
#pragma once

#include "windows.h"

// Handles one key-down of the current view with its repeat count. Keys that are not scrolling
// keys are left alone. The frame's Home, End, Strip, Hex and Text commands come here too.
void HandleViewKey(HWND view, WPARAM key, int repeat);
