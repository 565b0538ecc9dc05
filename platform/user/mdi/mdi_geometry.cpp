// Tiling, cascading, and default positions of MDI children.
#include "platform/user/mdi/mdi_geometry.h"

#include <algorithm>
#include <cmath>

namespace plat::mdi {

// Returns exactly n rectangles, or none for n of zero or less. n / perLine is at least perLine
// while the remainder is below perLine, so extra stays below lines and a line gets at most one
// additional window.
std::vector<RECT> TileRects(int n, const RECT &area, bool horizontal) {
    std::vector<RECT> out;
    if (n <= 0) {
        return out;
    }
    // The double root could be off by one after truncation, so the two loops below settle perLine
    // on the exact integer floor. For n = 5 it is 2, giving 2 lines with 1 extra: the first holds
    // 2 windows, the last 3.
    int perLine = (int)std::sqrt((double)n);
    while ((perLine + 1) * (perLine + 1) <= n) {
        ++perLine;
    }
    while (perLine * perLine > n) {
        --perLine;
    }
    int lines = n / perLine;
    int extra = n % perLine;  // the last `extra` lines hold one window more
    int w = area.right - area.left, h = area.bottom - area.top;
    for (int line = 0; line < lines; ++line) {
        int count = perLine + (line >= lines - extra ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            RECT r;
            if (!horizontal) {
                // Multiplying before dividing makes neighbours share an edge and spreads the
                // rounding: a width of 100 over 3 columns has edges at 0, 33, 66 and 100.
                r.left = area.left + w * line / lines;
                r.right = area.left + w * (line + 1) / lines;
                r.top = area.top + h * i / count;
                r.bottom = area.top + h * (i + 1) / count;
            } else {
                r.top = area.top + h * line / lines;
                r.bottom = area.top + h * (line + 1) / lines;
                r.left = area.left + w * i / count;
                r.right = area.left + w * (i + 1) / count;
            }
            out.push_back(r);
        }
    }
    return out;
}

namespace {

// How many windows stack before the cascade restarts. For an area of 400 by 300 and a step of 20,
// room is 150 and the result 150 / 20 + 1 = 8, whose last window is shifted by 140. The inner max
// keeps a step of 0 from dividing by zero.
int StackLimit(const RECT &area, int step) {
    int h = area.bottom - area.top, w = area.right - area.left;
    int room = std::min(w, h) / 2;
    return std::max(1, room / std::max(step, 1) + 1);
}

}  // namespace

std::vector<RECT> CascadeRects(int n, const RECT &area, int step) {
    std::vector<RECT> out;
    if (n <= 0) {
        return out;
    }
    int limit = StackLimit(area, step);
    // The size depends on the steps really used, so a short cascade gets larger windows: three
    // windows give up two steps, not limit - 1.
    int depth = std::min(n, limit);
    int w = (area.right - area.left) - (depth - 1) * step;
    int h = (area.bottom - area.top) - (depth - 1) * step;
    for (int i = 0; i < n; ++i) {
        int k = i % limit;
        RECT r{area.left + k * step, area.top + k * step, 0, 0};
        r.right = r.left + w;
        r.bottom = r.top + h;
        out.push_back(r);
    }
    return out;
}

// The size is taken from the full depth whatever k is, so windows created one after another match.
// k must not be negative, or the remainder would shift the window out of the area.
RECT DefaultRect(int k, const RECT &area, int step) {
    int limit = StackLimit(area, step);
    int depth = std::min(4, limit);
    int w = std::max(1, (int)(area.right - area.left) - (depth - 1) * step);
    int h = std::max(1, (int)(area.bottom - area.top) - (depth - 1) * step);
    int slot = k % depth;  // four positions, so every default window lies inside the area
    RECT r{area.left + slot * step, area.top + slot * step, 0, 0};
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

}  // namespace plat::mdi
