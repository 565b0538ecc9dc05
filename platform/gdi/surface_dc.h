// How the window system gets device contexts onto the screen's pixels, and how the strings
// drawn into a window are remembered for the automation driver's `text` query.
//
// The window manager (platform/user) owns the screen surface and one TextLayer per window;
// GDI draws through cairo into the surface, clipped to the rectangles it is given, and keeps
// each window's TextLayer true to the pixels: text drawn adds an entry, any other drawing over
// an area (fills, blits, erasing, drawing text again) removes the entries it covers.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "windows.h"

namespace plat {

struct DrawnString {
    RECT bounds;       // screen coordinates of the cell box the string covers
    std::string utf8;  // the bytes as the font draws them, converted to UTF-8
};

class TextLayer {
public:
    // Adds a string; entries it covers are removed first.
    void add(const RECT &bounds, std::string utf8);
    // Removes every entry that intersects r (screen coordinates).
    void erase(const RECT &r);
    // Pixels of `area` moved by dx, dy (clipped to `clip`): entries inside move with them,
    // entries moved outside clip or crossing its edge are dropped.
    void scroll(const RECT &area, int dx, int dy, const RECT &clip);
    void clear();
    // Entries ordered top to bottom, then left to right.
    std::vector<DrawnString> sorted() const;
    const std::vector<DrawnString> &entries() const { return entries_; }

private:
    std::vector<DrawnString> entries_;
};

// What a DC on a window or on the screen draws into.
struct SurfaceDCParams {
    cairo_surface_t *surface = nullptr;  // the screen's ARGB32 image surface
    POINT origin{0, 0};                  // screen position of the DC's logical (0, 0)
    std::vector<RECT> clip;              // visible rectangles in screen coordinates; empty = none
    TextLayer *text = nullptr;           // the window's layer, nullptr for none
    HWND hwnd = 0;                       // the window the DC belongs to (0 for the screen)
};

// Creates a DC drawing into a surface. The caller releases it with DeleteSurfaceDC.
HDC CreateSurfaceDC(const SurfaceDCParams &params);
void DeleteSurfaceDC(HDC hdc);
// Changes the visible rectangles of an existing DC (e.g. BeginPaint's update region).
void SetSurfaceDCClip(HDC hdc, const std::vector<RECT> &clip);
// The window a DC belongs to, 0 for none.
HWND SurfaceDCWindow(HDC hdc);

// Converts a byte string drawn in a font to UTF-8: OEM faces map through code page 437,
// ANSI faces through Windows-1252.
std::string FontBytesToUtf8(HFONT font, const char *text, int count);

}  // namespace plat
