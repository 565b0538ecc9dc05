// Where MDI children go: tiling, cascading, and default positions, as pure
// functions of the client area so they can be checked without windows.
#pragma once

#include <vector>

#include "windows.h"

namespace plat::mdi {

// Vertical tiling (MDITILE_VERTICAL) makes columns: rows = floor(sqrt(n)) windows per column,
// n / rows columns, and the last n % rows columns take one window more. Horizontal tiling is
// the same with rows and columns exchanged. Rectangles are in order: down the first column,
// then the next.
std::vector<RECT> TileRects(int n, const RECT &area, bool horizontal);

// Cascading: each window `step` pixels right and down of the previous, all the same size; when
// the stack would leave less than half the area, it starts again at the top left.
std::vector<RECT> CascadeRects(int n, const RECT &area, int step);

// The k-th default position (CW_USEDEFAULT): the positions of a cascade of four, in turn, all
// of the size of that cascade, so a default window always lies inside the area.
RECT DefaultRect(int k, const RECT &area, int step);

}  // namespace plat::mdi
