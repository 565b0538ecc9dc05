// Bitmaps, icons and cursors made from Windows image files (the bytes of .bmp, .ico and .cur
// files), and the system cursors and icons.
#pragma once

#include <cstdint>
#include <vector>

#include "windows.h"

namespace plat {

HBITMAP CreateBitmapFromBmp(const std::vector<unsigned char> &bytes);            // 0 when malformed
HICON CreateIconFromFile(const std::vector<unsigned char> &bytes, bool cursor);  // 0 when malformed
HCURSOR SystemCursor(LPCSTR id);  // IDC_ARROW, IDC_WAIT, ...; 0 for an unknown id
HICON SystemIcon(LPCSTR id);      // IDI_APPLICATION, IDI_HAND, ...
bool IsIconHandle(WORD h);        // a live icon or cursor

}  // namespace plat
