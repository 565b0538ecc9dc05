// Pixels of a loaded cursor, for backends that turn cursors into host cursors.
#pragma once

#include <cstdint>
#include <vector>

#include "windows.h"

namespace plat {

// Fills argb (straight alpha, 0xAARRGGBB, w * h entries, rows top to bottom) and the hotspot.
// Pixels the cursor inverts on the screen come out black with full alpha. False for a handle
// that is not a cursor or icon.
bool GetCursorImage(HCURSOR cursor, std::vector<uint32_t> &argb, int &w, int &h, int &hotX,
                    int &hotY);

}  // namespace plat
