// Internal state of GDI: the handle table of objects (pens, brushes, fonts, bitmaps, regions,
// icons, cursors, device contexts) and the device context record the drawing files share.
#pragma once

#include <cairo.h>

#include <cstdio>

#include <array>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface_dc.h"
#include "windows.h"

namespace plat::gdi {

enum class Kind : uint8_t { Pen, Brush, Font, Bitmap, Region, Icon, DC };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    int selected = 0;  // how many DCs have it selected
};

// Handles are 16 bits: 12 bits of slot index (slot 0 unused, so a handle is never 0) and a
// 4-bit generation that changes each time the slot is reused, so stale handles are refused.
Object *Lookup(WORD handle);
template <class T>
T *LookupAs(WORD handle, Kind k) {
    Object *o = Lookup(handle);
    return o && o->kind == k ? static_cast<T *>(o) : nullptr;
}
WORD AddObject(std::unique_ptr<Object> obj);  // 0 when the table is full
void FreeObject(WORD handle);

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    LOGPEN lp{};
};

struct Bitmap;

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    LOGBRUSH lb{};
    // 8 x 8 pattern for hatched and pattern brushes; for hatches and monochrome patterns a set
    // bit means "foreground" (hatch colour, or the DC's text colour), clear means background.
    std::array<uint32_t, 64> pattern{};
    std::array<bool, 64> fore{};
    bool monoPattern = false;
};

struct FontInstance;

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONT lf{};
    std::shared_ptr<FontInstance> screen;   // realised for the 96 dpi screen
    std::shared_ptr<FontInstance> printer;  // realised for 300 dpi printers
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    ~Bitmap() override;
    cairo_surface_t *surface = nullptr;  // ARGB32, opaque pixels
    int width = 0, height = 0;
    int bitsPixel = 8;  // 1 for monochrome bitmaps (pixels pure black or white)
    HDC selectedIn = 0;
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    std::vector<RECT> rects;  // disjoint rectangles
};

struct Icon : Object {
    Icon() : Object(Kind::Icon) {}
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    bool cursor = false;
    bool system = false;
    std::vector<uint8_t> andMask;   // 1 = transparent (keep the screen)
    std::vector<uint32_t> xorBits;  // 0x00RRGGBB, XORed onto the screen where the mask is 1
};

// A print job on a printer DC (printer.cpp).
struct PrintJob {
    std::string driver, device, port;
    int paper = 1;
    int orientation = 1;
    ABORTPROC abortProc = nullptr;
    bool started = false;
    bool aborted = false;
    bool pageDirty = false;
    int calls = 0;
    std::string path;       // the hidden file the job is written to
    std::string finalBase;  // folder and name the finished PDF takes (" (N)" and ".pdf" added)
    FILE *file = nullptr;
    int pages = 0;
};

struct DCState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = 0;
    POINT pos{0, 0};
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT brushOrg{0, 0};
    bool hasClip = false;
    std::vector<RECT> clip;  // the program's clip region, device coordinates
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int charExtra = 0;
};

struct DC : Object {
    DC() : Object(Kind::DC) {}
    ~DC() override;
    enum class Type { Surface, Memory, Printer, Info } type = Type::Surface;
    DCState st;
    std::vector<DCState> saved;
    cairo_surface_t *surface = nullptr;  // image surface (screen or bitmap) or PDF surface
    cairo_t *cr = nullptr;               // printers only
    POINT origin{0, 0};                  // surface position of device (0, 0)
    std::vector<RECT> visible;           // surface coordinates; for memory/printer the whole
    TextLayer *text = nullptr;
    HWND hwnd = 0;
    std::unique_ptr<PrintJob> job;
    HBITMAP ownBitmap = 0;  // memory DCs: the 1 x 1 bitmap they start with
    HDC self = 0;           // printers: their own handle, for the abort procedure
    // Effective clip in surface coordinates, recomputed when something changes.
    std::vector<RECT> eff;
    bool effDirty = true;

    bool raster() const { return type == Type::Surface || type == Type::Memory; }
    bool monochrome() const;
    int width() const;  // of the surface in pixels (device units for printers)
    int height() const;
};

DC *GetDC(HDC hdc);
const std::vector<RECT> &EffectiveClip(DC *dc);
void InvalidateClip(DC *dc);

// Coordinates: logical -> device -> surface.
inline POINT LPToSurface(const DC *dc, int x, int y) {
    return {x - dc->st.windowOrg.x + dc->st.viewportOrg.x + dc->origin.x,
            y - dc->st.windowOrg.y + dc->st.viewportOrg.y + dc->origin.y};
}
RECT LRectToSurface(const DC *dc, int l, int t, int r, int b);  // normalised

// Rectangle lists.
bool Intersect(RECT &out, const RECT &a, const RECT &b);
inline bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }
std::vector<RECT> RectsAnd(const std::vector<RECT> &a, const std::vector<RECT> &b);
std::vector<RECT> RectsOr(const std::vector<RECT> &a, const std::vector<RECT> &b);
std::vector<RECT> RectsDiff(const std::vector<RECT> &a, const std::vector<RECT> &b);
RECT RectsBox(const std::vector<RECT> &a);

// Pixels and raster operations on image surfaces.
inline uint32_t ToPixel(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}
inline COLORREF FromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
inline uint32_t Rop2(int mode, uint32_t p, uint32_t d) {
    unsigned v = unsigned(mode - 1) & 15;
    uint32_t r = 0;
    if (v & 1) r |= ~p & ~d;
    if (v & 2) r |= ~p & d;
    if (v & 4) r |= p & ~d;
    if (v & 8) r |= p & d;
    return 0xFF000000u | (r & 0xFFFFFF);
}
inline uint32_t Rop3(unsigned code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(code & (1u << i))) continue;
        uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= m;
    }
    return 0xFF000000u | (r & 0xFFFFFF);
}
inline uint32_t MonoOf(uint32_t p) {
    unsigned lum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return lum >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
}

struct Pixels {
    uint32_t *data = nullptr;
    int w = 0, h = 0, stride = 0;  // stride in pixels
    uint32_t *row(int y) const { return data + size_t(y) * stride; }
};
Pixels PixelsOf(cairo_surface_t *s);  // flushes; call MarkDirty after writing

// Sets count pixels from p to c. The C library's wide-character fill stores whole vectors (a
// plain loop over 32-bit pixels is left a pixel at a time by the compiler); wchar_t is a
// 32-bit type on the systems this runs on.
inline void FillPixels(uint32_t *p, size_t count, uint32_t c) {
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wchar_t holds one pixel");
    std::wmemset(reinterpret_cast<wchar_t *>(p), static_cast<wchar_t>(c), count);
}
void MarkDirty(cairo_surface_t *s);

// The paint a brush gives at a surface pixel; `transparent` is set where a hatch background
// is left alone (TRANSPARENT background mode).
struct BrushPaint {
    bool null = true;
    bool solid = true;
    uint32_t color = 0;
    std::array<uint32_t, 64> pat{};
    std::array<bool, 64> skip{};
    int orgX = 0, orgY = 0;
    uint32_t at(int x, int y, bool &transparent) const {
        if (solid) {
            transparent = false;
            return color;
        }
        int i = ((y - orgY) & 7) * 8 + ((x - orgX) & 7);
        transparent = skip[i];
        return pat[i];
    }
};
BrushPaint PaintOf(DC *dc, HBRUSH brush);

// Text-layer bookkeeping: an area of the surface was painted over.
void CoverArea(DC *dc, const RECT &surfaceRect);
// Called by every drawing entry on printers: counts calls and polls the abort procedure.
// Returns false when nothing should be drawn (no page open, or the job was aborted).
bool PrinterDrawing(DC *dc);
void ApplyCairoClip(DC *dc);
void CairoSetColor(cairo_t *cr, COLORREF c);

// Bitmaps and the display's colour table.
HBITMAP NewBitmap(int w, int h, int bpp);
int NearestDisplayIndex(COLORREF c);
extern const COLORREF kDisplayColors[20];
// Printers (printer.cpp).
HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void *devMode, bool info);
int PrinterCaps(DC *dc, int index);

// Stock objects.
void EnsureStock();
HGDIOBJ Stock(int index);

// Fonts (fonts.cpp).
std::shared_ptr<FontInstance> Realise(Font *f, bool printer);
std::shared_ptr<FontInstance> DCFont(DC *dc);

// Converts an icon or a cursor into a monochrome or colour bitmap pair for the host.
Icon *IconOf(HICON h);

}  // namespace plat::gdi
