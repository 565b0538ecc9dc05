// Device contexts: surface DCs for the window system, memory DCs, object selection, saved
// states, clipping and regions, coordinates and the drawing modes.
#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/print_hooks.h"

namespace plat::gdi {

// Keeps the state behind each HDC: the target surface, the selected objects, the clip, the origins
// and the drawing modes. Public calls turn a handle into a DC through the object table and return
// 0, FALSE or ERROR when it is unknown. Three coordinate spaces meet here: logical, device
// (shifted by the window and viewport origins) and surface (shifted further by the DC's origin).
// The visible area is in surface coordinates and the program's clip in device coordinates.
// EffectiveClip joins the two and caches the result, so code that changes either must call
// InvalidateClip. Selecting, saving, restoring and deleting must keep the objects' selected counts
// in balance.
DC::~DC() {
    if (cr) cairo_destroy(cr);
}

// A memory DC takes its depth from the selected bitmap, and counts as monochrome when that bitmap
// can no longer be found. Other DC types report colour.
bool DC::monochrome() const {
    if (type != Type::Memory) return false;
    Bitmap *b = LookupAs<Bitmap>(st.bitmap, Kind::Bitmap);
    return !b || b->bitsPixel == 1;
}

int DC::width() const {
    if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        return cairo_image_surface_get_width(surface);
    // Without an image surface to measure, the size is the right edge of the visible area's box,
    // so it is counted from surface x = 0 and not from the box's own left edge.
    return RectsBox(visible).right;
}
int DC::height() const {
    if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        return cairo_image_surface_get_height(surface);
    return RectsBox(visible).bottom;
}

DC *GetDC(HDC hdc) { return LookupAs<DC>(hdc, Kind::DC); }

// Marks the cached clip as stale. The rebuild waits until EffectiveClip is next called, so several
// changes in a row cost one rebuild.
void InvalidateClip(DC *dc) { dc->effDirty = true; }

// Starts from the visible area, cuts it to the image's bounds and then to the program's clip. The
// result is a reference to the DC's cache: a later rebuild overwrites what it refers to, so copy
// the list if it must outlive a clip change.
const std::vector<RECT> &EffectiveClip(DC *dc) {
    if (!dc->effDirty) return dc->eff;
    std::vector<RECT> e = dc->visible;
    if (dc->surface && cairo_surface_get_type(dc->surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        RECT whole{0, 0, dc->width(), dc->height()};
        e = RectsAnd(e, {whole});
    }
    if (dc->st.hasClip) {
        // Works on a copy because st.clip has to stay in device coordinates. With origin.x = 100,
        // a clip from 10 to 50 becomes 110 to 150 on the surface.
        std::vector<RECT> c = dc->st.clip;
        for (RECT &r : c) {
            r.left += dc->origin.x;
            r.right += dc->origin.x;
            r.top += dc->origin.y;
            r.bottom += dc->origin.y;
        }
        e = RectsAnd(e, c);
    }
    dc->eff = std::move(e);
    dc->effDirty = false;
    return dc->eff;
}

// Sorts the edges before mapping, so a rectangle given right to left or bottom to top still comes
// out with its smaller corner first.
RECT LRectToSurface(const DC *dc, int l, int t, int r, int b) {
    POINT a = LPToSurface(dc, std::min(l, r), std::min(t, b));
    POINT c = LPToSurface(dc, std::max(l, r), std::max(t, b));
    return {a.x, a.y, c.x, c.y};
}

// Erases recorded text under an area, limited to the parts the clip lets through, because text
// outside the clip is not painted over. The early return also avoids a clip rebuild when no text
// is recorded.
void CoverArea(DC *dc, const RECT &r) {
    if (!dc->text || dc->text->entries().empty()) return;
    for (const RECT &c : EffectiveClip(dc)) {
        RECT i;
        if (Intersect(i, c, r)) dc->text->erase(i);
    }
}

void ApplyCairoClip(DC *dc) {
    // cairo_clip can only narrow the current clip, so the old one has to be dropped first or a
    // grown clip would have no effect.
    cairo_reset_clip(dc->cr);
    for (const RECT &r : EffectiveClip(dc))
        cairo_rectangle(dc->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    // With an empty clip list the path is empty too, and cairo then clips away everything, which
    // is what an empty clip means here.
    cairo_clip(dc->cr);
}

void CairoSetColor(cairo_t *cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

namespace {

// Gives a new DC its stock pen, brush and font and counts each as selected, so that the later
// ReleaseState has a matching reference to drop. The bitmap is left to the caller, since it
// applies to memory DCs.
void SelectDefaults(DC *dc) {
    EnsureStock();
    dc->st.pen = Stock(BLACK_PEN);
    dc->st.brush = Stock(WHITE_BRUSH);
    dc->st.font = Stock(SYSTEM_FONT);
    for (HGDIOBJ h : {dc->st.pen, dc->st.brush, dc->st.font})
        if (Object *o = Lookup(h)) o->selected++;
}

// Drops one selection. A handle that no longer resolves is skipped, and the count stops at zero.
void Release(HGDIOBJ h) {
    if (Object *o = Lookup(h)) o->selected = std::max(0, o->selected - 1);
}

void ReleaseState(DCState &s) {
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap}) Release(h);
}

// The counterpart of ReleaseState: each copy of a DCState that is kept holds one reference on each
// of its four objects.
void RetainState(DCState &s) {
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap})
        if (Object *o = Lookup(h)) o->selected++;
}

// Rebinds a memory DC to its selected bitmap's pixels.
void BindBitmap(DC *dc, HDC hdc) {
    Bitmap *b = LookupAs<Bitmap>(dc->st.bitmap, Kind::Bitmap);
    // With no bitmap the surface is null and the visible area empty, so the effective clip is
    // empty as well.
    dc->surface = b ? b->surface : nullptr;
    dc->visible.clear();
    if (b) {
        dc->visible.push_back({0, 0, b->width, b->height});
        // Records the owner, which SelectObject checks to keep a bitmap out of two live DCs at
        // once.
        b->selectedIn = hdc;
    }
    InvalidateClip(dc);
}

}  // namespace

}  // namespace plat::gdi

using namespace plat::gdi;

namespace plat {

HDC CreateSurfaceDC(const SurfaceDCParams &params) {
    auto dc = std::make_unique<DC>();
    dc->type = DC::Type::Surface;
    dc->surface = params.surface;
    dc->origin = params.origin;
    dc->visible = params.clip;
    dc->text = params.text;
    dc->hwnd = params.hwnd;
    // The object table takes ownership on the next line, so the plain pointer is kept for the
    // setup that follows, and is used only if a handle was given out.
    DC *raw = dc.get();
    HDC h = AddObject(std::move(dc));
    if (h) SelectDefaults(raw);
    return h;
}

// Accepts surface DCs and ignores other types. The references of the current state and of each
// saved state are dropped before the object goes, otherwise the pens, brushes and fonts would stay
// counted as selected.
void DeleteSurfaceDC(HDC hdc) {
    DC *dc = gdi::GetDC(hdc);
    if (!dc || dc->type != DC::Type::Surface) return;
    ReleaseState(dc->st);
    for (DCState &s : dc->saved) ReleaseState(s);
    FreeObject(hdc);
}

// Replaces the visible area and leaves the program's own clip in place. The two are combined again
// at the next EffectiveClip.
void SetSurfaceDCClip(HDC hdc, const std::vector<RECT> &clip) {
    DC *dc = gdi::GetDC(hdc);
    if (!dc) return;
    dc->visible = clip;
    InvalidateClip(dc);
}

HWND SurfaceDCWindow(HDC hdc) {
    DC *dc = gdi::GetDC(hdc);
    return dc ? dc->hwnd : 0;
}

}  // namespace plat

// The hdc argument is not consulted: each memory DC starts out the same, whatever it is meant to
// be compatible with.
HDC CreateCompatibleDC(HDC hdc) {
    auto dc = std::make_unique<DC>();
    dc->type = DC::Type::Memory;
    DC *raw = dc.get();
    HDC h = AddObject(std::move(dc));
    if (!h) return 0;
    SelectDefaults(raw);
    // A memory DC starts with a 1 x 1 monochrome bitmap selected.
    raw->st.bitmap = NewBitmap(1, 1, 1);
    // Remembered separately because the program will usually select another bitmap, and DeleteDC
    // must still find this one to free it.
    raw->ownBitmap = raw->st.bitmap;
    if (Object *o = Lookup(raw->st.bitmap)) {
        o->selected++;
        o->stock = true;  // owned by the DC; freed with it
    }
    // Has to follow the bitmap assignment, since it reads st.bitmap to set the surface and the
    // visible area.
    BindBitmap(raw, h);
    return h;
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void *devMode) {
    if (driver && (!strcasecmp(driver, "DISPLAY"))) return 0;  // the screen comes from GetDC
    return CreatePrinterDC(driver, device, port, devMode, false);
}

// Takes the same route as CreateDC for printers, with the last argument true.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void *devMode) {
    return CreatePrinterDC(driver, device, port, devMode, true);
}

BOOL DeleteDC(HDC hdc) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    // An open print job is aborted first, while the handle and the DC's state are still intact.
    if (dc->type == DC::Type::Printer && dc->job) Escape(hdc, ABORTDOC, 0, nullptr, nullptr);
    ReleaseState(dc->st);
    for (DCState &s : dc->saved) ReleaseState(s);
    if (dc->type == DC::Type::Memory) {
        // Frees the selected bitmap for use in another DC. This comes before ownBitmap is freed,
        // because the two may be the same object.
        if (Bitmap *b = LookupAs<Bitmap>(dc->st.bitmap, Kind::Bitmap)) b->selectedIn = 0;
        FreeObject(dc->ownBitmap);
    }
    FreeObject(hdc);
    return TRUE;
}

// Picks the slot from the object's kind, moves one selected count from the old object to the new
// and returns the old handle. Regions and bitmaps leave through their own cases. A result of 0
// means nothing was changed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    DC *dc = plat::gdi::GetDC(hdc);
    Object *o = Lookup(obj);
    if (!dc || !o) return 0;
    HGDIOBJ *slot = nullptr;
    switch (o->kind) {
        case Kind::Pen: slot = &dc->st.pen; break;
        case Kind::Brush: slot = &dc->st.brush; break;
        case Kind::Font: slot = &dc->st.font; break;
        case Kind::Region: {
            // A region is copied into the clip and not held, so the result is the clip's
            // complexity and not a previous handle.
            int r = SelectClipRgn(hdc, obj);
            return HGDIOBJ(r);
        }
        case Kind::Bitmap: {
            if (dc->type != DC::Type::Memory) return 0;
            Bitmap *b = static_cast<Bitmap *>(o);
            // Refuses a bitmap that is selected in another DC, but only while that DC still
            // exists. A leftover handle that no longer resolves does not block it.
            if (b->selectedIn && b->selectedIn != hdc && plat::gdi::GetDC(b->selectedIn)) return 0;
            if (b->bitsPixel != 1 && obj != dc->st.bitmap) {
                // Colour bitmaps go into any memory DC (all are display-compatible here).
            }
            HGDIOBJ prev = dc->st.bitmap;
            // The old bitmap is let go before the new one is bound. If both are the same, its
            // count goes from 1 to 0 and back to 1, and BindBitmap sets selectedIn again.
            if (Bitmap *pb = LookupAs<Bitmap>(prev, Kind::Bitmap)) pb->selectedIn = 0;
            Release(prev);
            dc->st.bitmap = obj;
            o->selected++;
            BindBitmap(dc, hdc);
            return prev;
        }
        default: return 0;
    }
    HGDIOBJ prev = *slot;
    // Reselecting the current object changes no counts.
    if (prev == obj) return prev;
    Release(prev);
    *slot = obj;
    o->selected++;
    return prev;
}

// Pushes a copy of the state and returns the new depth, so the first save gives 1. RestoreDC takes
// that number. The copy holds its own references: a pen selected once and saved once has a count
// of 2.
int SaveDC(HDC hdc) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    RetainState(dc->saved.back());
    return int(dc->saved.size());
}

// Returns to a saved level and discards it along with those above it. A positive number is a level
// from SaveDC and a negative one counts back from the top. With three levels, -1 gives index 2 and
// 2 gives index 1, while 0 gives index -1 and fails.
BOOL RestoreDC(HDC hdc, int saved) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || dc->saved.empty()) return FALSE;
    int n = int(dc->saved.size());
    int index = saved < 0 ? n + saved : saved - 1;
    if (index < 0 || index >= n) return FALSE;
    // Kept because the state is about to be overwritten, and the old bitmap must be unbound if the
    // restored one differs.
    HBITMAP before = dc->st.bitmap;
    ReleaseState(dc->st);
    dc->st = dc->saved[size_t(index)];
    // The restored state's references move from the stack to the DC.
    for (int i = n - 1; i > index; --i) ReleaseState(dc->saved[size_t(i)]);
    // Removes the restored entry too, without releasing it: its references now belong to dc->st.
    // With three levels and saved = 1, the two upper entries were released and the stack ends
    // empty.
    dc->saved.resize(size_t(index));
    if (dc->type == DC::Type::Memory && before != dc->st.bitmap) {
        if (Bitmap *b = LookupAs<Bitmap>(before, Kind::Bitmap)) b->selectedIn = 0;
        BindBitmap(dc, hdc);
    }
    // The clip is part of the restored state, so the cache is stale even when the bitmap did not
    // change.
    InvalidateClip(dc);
    return TRUE;
}

// Printer and information DCs are answered by PrinterCaps. The others describe a 96 dpi display
// that claims 8 bits per pixel, or 1 bit when monochrome, whatever the real surface holds. Unknown
// indexes give 0.
int GetDeviceCaps(HDC hdc, int index) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    if (dc->type == DC::Type::Printer || dc->type == DC::Type::Info) return PrinterCaps(dc, index);
    bool mono = dc->monochrome();
    // A memory DC reports a fixed 1024 x 768 screen and not the size of its bitmap.
    int w = dc->type == DC::Type::Memory ? 1024 : dc->width();
    int h = dc->type == DC::Type::Memory ? 768 : dc->height();
    if (dc->type == DC::Type::Surface && dc->surface) {
        w = cairo_image_surface_get_width(dc->surface);
        h = cairo_image_surface_get_height(dc->surface);
    }
    switch (index) {
        case DRIVERVERSION: return 0x30A;
        case TECHNOLOGY: return DT_RASDISPLAY;
        // Millimetres at 96 dpi: w / 96 * 25.4, kept in integers. A width of 1024 gives 270, and a
        // height of 768 gives 203.
        case HORZSIZE: return w * 254 / 960;
        case VERTSIZE: return h * 254 / 960;
        case HORZRES: return w;
        case VERTRES: return h;
        case BITSPIXEL: return mono ? 1 : 8;
        case PLANES: return 1;
        case NUMBRUSHES: return -1;
        case NUMPENS: return 80;
        case NUMFONTS: return 0;
        case NUMCOLORS: return mono ? 2 : 20;
        case ASPECTX:
        case ASPECTY: return 36;
        // The diagonal of the 36 x 36 aspect pair: 36 times the square root of 2 is about 50.9.
        case ASPECTXY: return 51;
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case SIZEPALETTE: return mono ? 0 : 256;
        case NUMRESERVED: return mono ? 0 : 20;
        case COLORRES: return mono ? 0 : 18;
        case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmap64, stretchblt
        case TEXTCAPS: return 0;
        case CLIPCAPS: return 1;
        default: return 0;
    }
}

// The requested mode is ignored and MM_TEXT reported, so one logical unit is one pixel and the
// coordinate conversions below need only offsets.
int SetMapMode(HDC hdc, int mode) { return plat::gdi::GetDC(hdc) ? MM_TEXT : 0; }
int GetMapMode(HDC hdc) { return plat::gdi::GetDC(hdc) ? MM_TEXT : 0; }

namespace {
// Shared by the three origin setters; the member pointer selects the field. The old point is
// packed with x in the low word and y in the high word: (10, 20) gives 20 * 65536 + 10 = 1310730.
// Each part keeps its low 16 bits. An old origin of (0, 0) gives 0, the same as an unknown DC.
DWORD SetPointField(HDC hdc, POINT DCState::*field, int x, int y) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    POINT prev = dc->st.*field;
    dc->st.*field = {x, y};
    return MAKELONG(prev.x, prev.y);
}
DWORD GetPointField(HDC hdc, POINT DCState::*field) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    POINT p = dc->st.*field;
    return MAKELONG(p.x, p.y);
}
}  // namespace

// Moving an origin needs no InvalidateClip, because the stored clip is in device coordinates and
// does not depend on it.
DWORD SetViewportOrg(HDC hdc, int x, int y) {
    return SetPointField(hdc, &DCState::viewportOrg, x, y);
}
DWORD GetViewportOrg(HDC hdc) { return GetPointField(hdc, &DCState::viewportOrg); }
DWORD SetWindowOrg(HDC hdc, int x, int y) { return SetPointField(hdc, &DCState::windowOrg, x, y); }
DWORD GetWindowOrg(HDC hdc) { return GetPointField(hdc, &DCState::windowOrg); }
DWORD SetBrushOrg(HDC hdc, int x, int y) { return SetPointField(hdc, &DCState::brushOrg, x, y); }
DWORD GetBrushOrg(HDC hdc) { return GetPointField(hdc, &DCState::brushOrg); }

BOOL DPtoLP(HDC hdc, POINT *pts, int count) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !pts) return FALSE;
    for (int i = 0; i < count; ++i) {
        // With windowOrg.x = 100 and viewportOrg.x = 10, device x 50 becomes logical 140. LPtoDP
        // subtracts the same 90 and gets back to 50.
        pts[i].x += dc->st.windowOrg.x - dc->st.viewportOrg.x;
        pts[i].y += dc->st.windowOrg.y - dc->st.viewportOrg.y;
    }
    return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT *pts, int count) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !pts) return FALSE;
    for (int i = 0; i < count; ++i) {
        pts[i].x -= dc->st.windowOrg.x - dc->st.viewportOrg.x;
        pts[i].y -= dc->st.windowOrg.y - dc->st.viewportOrg.y;
    }
    return TRUE;
}

namespace {
// Set<Name> and Get<Name> of a plain DC attribute: the setter returns the previous value, or
// 0 when the DC is unknown or the value is not one the call takes.
template <class T>
T SetStateField(HDC hdc, T plat::gdi::DCState::*field, T v, bool valid = true) {
    DC *dc = plat::gdi::GetDC(hdc);
    // T's zero can also be a genuine previous value, such as black for a colour, so a caller
    // cannot tell failure from it.
    if (!dc || !valid) return 0;
    T prev = dc->st.*field;
    dc->st.*field = v;
    return prev;
}
template <class T>
T GetStateField(HDC hdc, T plat::gdi::DCState::*field) {
    DC *dc = plat::gdi::GetDC(hdc);
    return dc ? dc->st.*field : T(0);
}
using plat::gdi::DCState;
}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF v) { return SetStateField(hdc, &DCState::textColor, v); }
COLORREF GetTextColor(HDC hdc) { return GetStateField(hdc, &DCState::textColor); }
COLORREF SetBkColor(HDC hdc, COLORREF v) { return SetStateField(hdc, &DCState::bkColor, v); }
COLORREF GetBkColor(HDC hdc) { return GetStateField(hdc, &DCState::bkColor); }
UINT SetTextAlign(HDC hdc, UINT v) { return SetStateField(hdc, &DCState::textAlign, v); }
UINT GetTextAlign(HDC hdc) { return GetStateField(hdc, &DCState::textAlign); }
int SetBkMode(HDC hdc, int mode) {
    return SetStateField(hdc, &DCState::bkMode, mode, mode == OPAQUE || mode == TRANSPARENT);
}
int GetBkMode(HDC hdc) { return GetStateField(hdc, &DCState::bkMode); }
int SetROP2(HDC hdc, int mode) {
    return SetStateField(hdc, &DCState::rop2, mode, mode >= R2_BLACK && mode <= R2_WHITE);
}
int GetROP2(HDC hdc) { return GetStateField(hdc, &DCState::rop2); }
int SetTextCharacterExtra(HDC hdc, int extra) {
    return SetStateField(hdc, &DCState::charExtra, extra);
}
// The spacing values are ignored; success only says that the DC exists.
int SetTextJustification(HDC hdc, int, int) { return plat::gdi::GetDC(hdc) ? 1 : 0; }
int SetPolyFillMode(HDC hdc, int mode) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    int prev = dc->st.polyFillMode;
    // Unlike SetBkMode and SetROP2, an unknown mode is not refused but stored as ALTERNATE.
    dc->st.polyFillMode = mode == WINDING ? WINDING : ALTERNATE;
    return prev;
}
int SetStretchBltMode(HDC hdc, int mode) { return SetStateField(hdc, &DCState::stretchMode, mode); }

// ---- Regions -------------------------------------------------------------------------------

namespace {
// Judges by the number of rectangles in the list, not by the outline they form.
int Complexity(const std::vector<RECT> &r) {
    return r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// Sorts swapped edges and turns an empty rectangle into an empty list, so no zero-area entry gets
// into a region by this way.
std::vector<RECT> Normalised(int l, int t, int r, int b) {
    RECT x{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
    if (Empty(x)) return {};
    return {x};
}
Region *RegionOf(HRGN h) { return LookupAs<Region>(h, Kind::Region); }
}  // namespace

// An empty rectangle still yields a region object, one with no rectangles in it.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_unique<Region>();
    r->rects = Normalised(left, top, right, bottom);
    return AddObject(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT *r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : 0;
}

// Builds the ellipse as one rectangle per pixel row, taking the pixels whose centres lie inside.
// The edges are not sorted: right must exceed left and bottom exceed top, or the region is empty.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    auto rg = std::make_unique<Region>();
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
    if (a > 0 && b > 0) {
        for (int y = top; y < bottom; ++y) {
            double dy = (y + 0.5 - cy) / b;
            if (dy * dy > 1) continue;
            // Half the ellipse's width at this row's centre. For (0, 0, 4, 4), row 0 has dy =
            // -0.75 and hw of about 1.32, so x runs from 1 up to 3. Row 1 has hw of about 1.94 and
            // runs from 0 up to 4.
            double hw = a * std::sqrt(1 - dy * dy);
            int x0 = int(std::ceil(cx - hw - 0.5)), x1 = int(std::floor(cx + hw - 0.5)) + 1;
            if (x1 > x0) rg->rects.push_back({x0, y, x1, y + 1});
        }
    }
    return AddObject(std::move(rg));
}

// The result is built in a separate list and moved in at the end, so dst may be the same region as
// a or b, and a failed call leaves it unchanged. dst must already exist, and b is not needed for
// RGN_COPY.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    Region *d = RegionOf(dst), *ra = RegionOf(a), *rb = RegionOf(b);
    if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    std::vector<RECT> out;
    switch (mode) {
        case RGN_AND: out = RectsAnd(ra->rects, rb->rects); break;
        case RGN_OR: out = RectsOr(ra->rects, rb->rects); break;
        case RGN_DIFF: out = RectsDiff(ra->rects, rb->rects); break;
        case RGN_XOR:
            // The parts found in just one of the two regions. The two differences cannot overlap,
            // so joining them is enough.
            out = RectsOr(RectsDiff(ra->rects, rb->rects), RectsDiff(rb->rects, ra->rects));
            break;
        case RGN_COPY: out = ra->rects; break;
        default: return ERROR;
    }
    d->rects = std::move(out);
    return Complexity(d->rects);
}

void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    if (Region *r = RegionOf(rgn)) r->rects = Normalised(left, top, right, bottom);
}

namespace {
// Area-equality of two rectangle lists: both differences empty.
bool SameArea(const std::vector<RECT> &a, const std::vector<RECT> &b) {
    return RectsDiff(a, b).empty() && RectsDiff(b, a).empty();
}
}  // namespace

// Compares the area covered, not the lists: one 2 x 1 rectangle equals two 1 x 1 rectangles side
// by side. Two empty regions are equal, and an invalid handle equals nothing.
BOOL EqualRgn(HRGN a, HRGN b) {
    Region *ra = RegionOf(a), *rb = RegionOf(b);
    return ra && rb && SameArea(ra->rects, rb->rects);
}

// Moves the region object alone. A DC it was selected into as a clip holds a copy and does not
// follow.
int OffsetRgn(HRGN rgn, int dx, int dy) {
    Region *r = RegionOf(rgn);
    if (!r) return ERROR;
    for (RECT &x : r->rects) {
        x.left += dx;
        x.right += dx;
        x.top += dy;
        x.bottom += dy;
    }
    return Complexity(r->rects);
}

int GetRgnBox(HRGN rgn, RECT *out) {
    Region *r = RegionOf(rgn);
    if (!r) return ERROR;
    if (out) *out = RectsBox(r->rects);
    return Complexity(r->rects);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    Region *r = RegionOf(rgn);
    if (!r) return FALSE;
    // Right and bottom edges are outside: a region from 0 to 10 contains 9 but not 10.
    for (const RECT &q : r->rects)
        if (x >= q.left && x < q.right && y >= q.top && y < q.bottom) return TRUE;
    return FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT *rc) {
    Region *r = RegionOf(rgn);
    if (!r || !rc) return FALSE;
    // Needs a shared area, so rectangles that only touch along an edge do not count.
    return !RectsAnd(r->rects, Normalised(rc->left, rc->top, rc->right, rc->bottom)).empty();
}

// Region coordinates are taken as device coordinates, without applying the window or viewport
// origin. The result describes the effective clip after the visible area is applied, not the
// region passed in.
int SelectClipRgn(HDC hdc, HRGN rgn) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return ERROR;
    if (!rgn) {
        // The flag separates no clip from an empty one: without hasClip the whole visible area can
        // be drawn, while hasClip with an empty list blocks all drawing.
        dc->st.hasClip = false;
        dc->st.clip.clear();
    } else {
        Region *r = RegionOf(rgn);
        if (!r) return ERROR;
        dc->st.hasClip = true;
        dc->st.clip = r->rects;  // a copy: the region stays the program's
    }
    InvalidateClip(dc);
    return Complexity(EffectiveClip(dc));
}

namespace {
// The current clip in device coordinates (the visible area when none was set).
std::vector<RECT> DeviceClip(DC *dc) {
    if (dc->st.hasClip) return dc->st.clip;
    std::vector<RECT> v = dc->visible;
    // Undoes the origin shift that EffectiveClip will add again: with origin.x = 100, a visible
    // span from 100 to 300 becomes 0 to 200.
    for (RECT &r : v) {
        r.left -= dc->origin.x;
        r.right -= dc->origin.x;
        r.top -= dc->origin.y;
        r.bottom -= dc->origin.y;
    }
    // Gives other DC types with no visible area a wide range to cut from. A surface DC keeps its
    // empty list, since there it means that nothing can be seen.
    if (v.empty() && dc->type != DC::Type::Surface) v.push_back({0, 0, 32767, 32767});
    return v;
}
// Goes from logical to device coordinates and leaves out the DC's origin, because st.clip is
// stored without it.
RECT LogicalToDeviceRect(DC *dc, int l, int t, int r, int b) {
    int ox = dc->st.viewportOrg.x - dc->st.windowOrg.x;
    int oy = dc->st.viewportOrg.y - dc->st.windowOrg.y;
    return {std::min(l, r) + ox, std::min(t, b) + oy, std::max(l, r) + ox, std::max(t, b) + oy};
}
}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return ERROR;
    RECT r = LogicalToDeviceRect(dc, left, top, right, bottom);
    // An empty rectangle leaves nothing to draw on. The flag is set after this line because
    // DeviceClip reads it to choose between the old clip and the visible area.
    dc->st.clip = Empty(r) ? std::vector<RECT>{} : RectsAnd(DeviceClip(dc), {r});
    dc->st.hasClip = true;
    InvalidateClip(dc);
    return Complexity(EffectiveClip(dc));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return ERROR;
    RECT r = LogicalToDeviceRect(dc, left, top, right, bottom);
    // Excluding an empty rectangle removes nothing, but the current area is still stored as an
    // explicit clip.
    dc->st.clip = Empty(r) ? DeviceClip(dc) : RectsDiff(DeviceClip(dc), {r});
    dc->st.hasClip = true;
    InvalidateClip(dc);
    return Complexity(EffectiveClip(dc));
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return ERROR;
    // With no clip set there is nothing to move, and the visible area stays where it is. The
    // offsets are in device units.
    if (dc->st.hasClip)
        for (RECT &r : dc->st.clip) {
            r.left += dx;
            r.right += dx;
            r.top += dy;
            r.bottom += dy;
        }
    InvalidateClip(dc);
    return Complexity(EffectiveClip(dc));
}

int GetClipBox(HDC hdc, RECT *out) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return ERROR;
    const std::vector<RECT> &e = EffectiveClip(dc);
    RECT box = RectsBox(e);
    if (out) {
        // The full distance from logical to surface, subtracted to give the box in logical
        // coordinates. With origin.x = 100 and viewportOrg.x = 10, a surface edge at 150 is
        // reported as 40. An empty box is passed on unshifted.
        int ox = dc->origin.x + dc->st.viewportOrg.x - dc->st.windowOrg.x;
        int oy = dc->origin.y + dc->st.viewportOrg.y - dc->st.windowOrg.y;
        if (!Empty(box)) box = {box.left - ox, box.top - oy, box.right - ox, box.bottom - oy};
        *out = box;
    }
    return Complexity(e);
}

// Maps the point to the surface first, because the effective clip is stored there. A point on a
// right or bottom edge is not visible.
BOOL PtVisible(HDC hdc, int x, int y) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    POINT p = LPToSurface(dc, x, y);
    for (const RECT &r : EffectiveClip(dc))
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return TRUE;
    return FALSE;
}

// True when some part of the rectangle lies inside the effective clip; it need not fit entirely.
BOOL RectVisible(HDC hdc, const RECT *rc) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !rc) return FALSE;
    RECT s = LRectToSurface(dc, rc->left, rc->top, rc->right, rc->bottom);
    return !RectsAnd(EffectiveClip(dc), {s}).empty();
}
