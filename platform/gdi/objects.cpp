// The GDI handle table and the drawing objects: pens, brushes, bitmaps, stock objects,
// selection into DCs, deletion, GetObject and the display's colour mapping.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {

namespace {

// Owns the drawing objects behind 16-bit handles and creates, reads and deletes them. Creators
// fill an object and give it to AddObject; from then on callers hold a handle, which Lookup
// resolves until FreeObject destroys the object. Bitmap pixels live in 32-bit cairo surfaces
// reached through PixelsOf, and code that writes them finishes with MarkDirty. A bitmap still
// reports 1 or 8 bits per pixel, so SetBitmapBits and GetBitmapBits convert between that layout
// and the surface, using the 20 fixed display colours for 8 bits. The rectangle lists are plain
// set operations that share no state with the table.
constexpr int kSlots = 4096;

struct Slot {
    // Outlives the object in the slot, which is how a handle to an earlier occupant is told from
    // the current one.
    uint8_t gen = 0;
    std::unique_ptr<Object> obj;
};

// The table never changes size after its first use, so references to slots stay valid.
std::vector<Slot> &Table() {
    static std::vector<Slot> t(kSlots);
    return t;
}
// Starts at 1 because slot 0 is never given out, which leaves handle 0 free to mean failure.
int s_next = 1;

}  // namespace

// The low 12 bits of a handle are the slot and the high 4 bits its generation: 0x2005 is slot 5,
// generation 2. The 12 bits match the 4096 slots, so the index cannot leave the table. Null comes
// back for 0, for an empty slot and for a generation that no longer matches.
Object *Lookup(WORD handle) {
    int index = handle & 0x0FFF;
    int gen = handle >> 12;
    if (index == 0) return nullptr;
    Slot &s = Table()[index];
    if (!s.obj || s.gen != gen) return nullptr;
    return s.obj.get();
}

// Takes ownership and returns the new handle, or 0 when all 4095 usable slots are taken, in which
// case the object is destroyed.
WORD AddObject(std::unique_ptr<Object> obj) {
    auto &t = Table();
    for (int n = 0; n < kSlots - 1; ++n) {
        int i = s_next;
        // The search resumes after the last slot given out instead of at the lowest free one, so a
        // freed slot rests for as long as possible before its number returns.
        s_next = s_next + 1 >= kSlots ? 1 : s_next + 1;
        if (t[i].obj) continue;
        // Raised on each refill and wrapping after 15. The first object in slot 5 gets handle
        // 0x1005, the next one 0x2005.
        t[i].gen = (t[i].gen + 1) & 0xF;
        t[i].obj = std::move(obj);
        return WORD((t[i].gen << 12) | i);
    }
    return 0;
}

// Does nothing for a stale handle. It does not look at the stock or selected marks, so callers
// such as DeleteObject must test them first.
void FreeObject(WORD handle) {
    if (Lookup(handle)) Table()[handle & 0x0FFF].obj.reset();
}

// The bitmap owns its surface, so freeing the handle releases the pixels too.
Bitmap::~Bitmap() {
    if (surface) cairo_surface_destroy(surface);
}

// Gives direct access to the pixels of an image surface; for null or another kind of surface the
// result is returned as constructed, and DrawIcon tests its data for null. The pointer is only
// good while the surface lives.
Pixels PixelsOf(cairo_surface_t *s) {
    Pixels p;
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return p;
    // Finishes pending cairo drawing first, or the memory could lack what was just drawn.
    cairo_surface_flush(s);
    p.data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(s));
    p.w = cairo_image_surface_get_width(s);
    p.h = cairo_image_surface_get_height(s);
    // Cairo counts the stride in bytes, while rows here are stepped in 32-bit pixels.
    p.stride = cairo_image_surface_get_stride(s) / 4;
    return p;
}

// Must follow direct writes, so that cairo does not go on using what it cached of the old
// contents.
void MarkDirty(cairo_surface_t *s) {
    if (s) cairo_surface_mark_dirty(s);
}

// ---- Rectangle lists -----------------------------------------------------------------------

bool Intersect(RECT &out, const RECT &a, const RECT &b) {
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet would give crossed edges; callers get a zero rectangle and false
    // instead.
    if (Empty(out)) {
        out = {0, 0, 0, 0};
        return false;
    }
    return true;
}

// Intersects every pair. If neither list overlaps itself, the result does not either.
std::vector<RECT> RectsAnd(const std::vector<RECT> &a, const std::vector<RECT> &b) {
    std::vector<RECT> out;
    for (const RECT &x : a)
        for (const RECT &y : b) {
            RECT r;
            if (Intersect(r, x, y)) out.push_back(r);
        }
    return out;
}

// Takes each rectangle of b out of what is left of a, so the pieces made by one cut are the input
// for the next.
std::vector<RECT> RectsDiff(const std::vector<RECT> &a, const std::vector<RECT> &b) {
    std::vector<RECT> cur = a;
    for (const RECT &cut : b) {
        std::vector<RECT> next;
        for (const RECT &r : cur) {
            RECT i;
            if (!Intersect(i, r, cut)) {
                next.push_back(r);
                continue;
            }
            // The strips above and below take the full width and the side strips only the height
            // of the overlap, so no two pieces share a pixel. Cutting (4, 4, 6, 6) from (0, 0, 10,
            // 10) leaves (0, 0, 10, 4), (0, 6, 10, 10), (0, 4, 4, 6) and (6, 4, 10, 6).
            if (r.top < i.top) next.push_back({r.left, r.top, r.right, i.top});
            if (i.bottom < r.bottom) next.push_back({r.left, i.bottom, r.right, r.bottom});
            if (r.left < i.left) next.push_back({r.left, i.top, i.left, i.bottom});
            if (i.right < r.right) next.push_back({i.right, i.top, r.right, i.bottom});
        }
        cur.swap(next);
    }
    return cur;
}

// Adds only the parts of b that a does not cover, so shared areas are not listed twice.
std::vector<RECT> RectsOr(const std::vector<RECT> &a, const std::vector<RECT> &b) {
    std::vector<RECT> out = a;
    for (const RECT &r : RectsDiff(b, a)) out.push_back(r);
    return out;
}

// Empty rectangles are skipped, as their coordinates would stretch the box. With nothing left the
// result is the zero rectangle.
RECT RectsBox(const std::vector<RECT> &a) {
    RECT box{0, 0, 0, 0};
    bool first = true;
    for (const RECT &r : a) {
        if (Empty(r)) continue;
        if (first) {
            box = r;
            first = false;
        } else {
            box.left = std::min(box.left, r.left);
            box.top = std::min(box.top, r.top);
            box.right = std::max(box.right, r.right);
            box.bottom = std::max(box.bottom, r.bottom);
        }
    }
    return box;
}

// ---- Stock objects -------------------------------------------------------------------------

namespace {
HGDIOBJ s_stock[17] = {};

// The stock mark is what makes DeleteObject report success and leave the object in place.
HGDIOBJ MakeStock(std::unique_ptr<Object> o) {
    o->stock = true;
    return AddObject(std::move(o));
}
HGDIOBJ StockBrush(UINT style, COLORREF c) {
    auto b = std::make_unique<Brush>();
    b->lb = {style, c, 0};
    return MakeStock(std::move(b));
}
HGDIOBJ StockPen(UINT style, COLORREF c) {
    auto p = std::make_unique<Pen>();
    p->lp = {style, {1, 0}, c};
    return MakeStock(std::move(p));
}
// As in LOGFONT, a positive height is that of the character cell and a negative one that of the
// characters themselves.
HGDIOBJ StockFont(const char *face, int height, int weight, BYTE charset, BYTE pitch) {
    auto f = std::make_unique<Font>();
    f->lf.lfHeight = INT16(height);
    f->lf.lfWeight = INT16(weight);
    f->lf.lfCharSet = charset;
    f->lf.lfPitchAndFamily = pitch;
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return MakeStock(std::move(f));
}
}  // namespace

void EnsureStock() {
    // The white brush is made first and doubles as the sign that the set exists, so later calls
    // return at once.
    if (s_stock[WHITE_BRUSH]) return;
    s_stock[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    s_stock[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    s_stock[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    s_stock[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    s_stock[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    s_stock[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    s_stock[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    s_stock[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    s_stock[NULL_PEN] = StockPen(PS_NULL, 0);
    // Terminal 8 x 16 cell, System about 16 pixels high, Courier and Helv at 10 points.
    s_stock[OEM_FIXED_FONT] =
        StockFont("Terminal", 16, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN);
    s_stock[ANSI_FIXED_FONT] =
        StockFont("Courier", -13, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    s_stock[ANSI_VAR_FONT] =
        StockFont("Helv", -13, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    s_stock[SYSTEM_FONT] =
        StockFont("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    // Shares the handle of the system font, so that font has to be made before this line.
    s_stock[DEVICE_DEFAULT_FONT] = s_stock[SYSTEM_FONT];
    s_stock[SYSTEM_FIXED_FONT] =
        StockFont("Courier", 16, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    s_stock[DEFAULT_PALETTE] = 0;
}

// Gives 0 for an index outside the table and for one that EnsureStock does not fill.
HGDIOBJ Stock(int index) {
    EnsureStock();
    if (index < 0 || index > 16) return 0;
    return s_stock[index];
}

// ---- The display's colours -----------------------------------------------------------------

// The screen renders in true colour, but reports itself as a classic 256-colour display whose
// 20 reserved colours (the 16 VGA colours and 4 system greys) are what GetNearestColor maps to,
// so colour choices behave as they did on such a display.
const COLORREF kDisplayColors[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

int NearestDisplayIndex(COLORREF c) {
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < 20; ++i) {
        long dr = long(GetRValue(c)) - GetRValue(kDisplayColors[i]);
        long dg = long(GetGValue(c)) - GetGValue(kDisplayColors[i]);
        long db = long(GetBValue(c)) - GetBValue(kDisplayColors[i]);
        // Squared differences weighted for the eye, green most and blue least. RGB(200, 200, 200)
        // is 64 * 100 = 6400 from the grey at 192 and 26224 from RGB(192, 220, 192), so it maps to
        // index 7. On a tie the lower index stays.
        long d = dr * dr * 30 + dg * dg * 59 + db * db * 11;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ GetStockObject(int index) { return Stock(index); }

// Lenient about its input: an unknown style becomes solid, a negative width becomes 0 and the top
// byte of the colour is dropped.
HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
    auto p = std::make_unique<Pen>();
    p->lp = {UINT(style), {std::max(width, 0), 0}, color & 0xFFFFFF};
    return AddObject(std::move(p));
}

HPEN CreatePenIndirect(const LOGPEN *lp) {
    if (!lp) return 0;
    return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<Brush>();
    b->lb = {BS_SOLID, color & 0xFFFFFF, 0};
    return AddObject(std::move(b));
}

// Gives 0 for an unknown hatch. The 8 x 8 tile records only where the lines run; what shows
// between them depends on the DC, so PaintOf decides that at drawing time.
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
    auto b = std::make_unique<Brush>();
    b->lb = {BS_HATCHED, color & 0xFFFFFF, hatch};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (hatch) {
                // One line in the last row is enough, since repeating the tile puts a line on
                // every eighth row.
                case HS_HORIZONTAL: on = y == 7; break;
                case HS_VERTICAL: on = x == 7; break;
                case HS_FDIAGONAL: on = x == y; break;
                case HS_BDIAGONAL: on = x == 7 - y; break;
                case HS_CROSS: on = x == 7 || y == 7; break;
                case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
            }
            b->fore[y * 8 + x] = on;
            b->pattern[y * 8 + x] = ToPixel(color);
        }
    return AddObject(std::move(b));
}

// Copies the pixels now, so later drawing into the bitmap or deleting it does not change the
// brush. The handle is kept in lb only as a record.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    Bitmap *bm = LookupAs<Bitmap>(bitmap, Kind::Bitmap);
    if (!bm) return 0;
    auto b = std::make_unique<Brush>();
    b->lb = {BS_PATTERN, 0, int(bitmap)};
    b->monoPattern = bm->bitsPixel == 1;
    Pixels px = PixelsOf(bm->surface);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // A bitmap smaller than 8 x 8 repeats: at width 3, column 7 reads column 1. Of a
            // larger one only the top left 8 x 8 pixels are used.
            uint32_t p = px.row(y % bm->height)[x % bm->width];
            b->pattern[y * 8 + x] = p;
            // Monochrome patterns: black bits take the text colour, white the background.
            b->fore[y * 8 + x] = (p & 0xFFFFFF) == 0;
        }
    return AddObject(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *lb) {
    if (!lb) return 0;
    switch (lb->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(lb->lbColor);
        case BS_HATCHED: return CreateHatchBrush(lb->lbHatch, lb->lbColor);
        // For this style lbHatch carries a bitmap handle and not a hatch number.
        case BS_PATTERN: return CreatePatternBrush(HBITMAP(lb->lbHatch));
        case BS_NULL: {
            auto b = std::make_unique<Brush>();
            b->lb = {BS_NULL, 0, 0};
            return AddObject(std::move(b));
        }
        default: return 0;
    }
}

namespace plat::gdi {
// Resolves a brush into the pixels to paint with on this DC. Hatched and monochrome brushes take
// the DC's current colours, so the result is only right until those colours, the background mode
// or the origin change.
BrushPaint PaintOf(DC *dc, HBRUSH brush) {
    BrushPaint p;
    Brush *b = LookupAs<Brush>(brush, Kind::Brush);
    if (!b || b->lb.lbStyle == BS_NULL) return p;
    p.null = false;
    POINT org = LPToSurface(dc, 0, 0);
    // The pattern is anchored to the DC's own origin, so it moves along with the DC's place on the
    // surface.
    p.orgX = dc->st.brushOrg.x + dc->origin.x;
    p.orgY = dc->st.brushOrg.y + dc->origin.y;
    (void)org;
    bool mono = dc->monochrome();
    if (b->lb.lbStyle == BS_SOLID) {
        p.solid = true;
        p.color = ToPixel(b->lb.lbColor);
        if (mono) p.color = MonoOf(p.color);
        return p;
    }
    p.solid = false;
    for (int i = 0; i < 64; ++i) {
        if (b->lb.lbStyle == BS_HATCHED) {
            if (b->fore[i]) {
                p.pat[i] = b->pattern[i];
            } else {
                p.pat[i] = ToPixel(dc->st.bkColor);
                // In transparent mode the gaps of a hatch leave the destination alone. Pattern
                // brushes have no such gaps and paint all 64 cells.
                p.skip[i] = dc->st.bkMode == TRANSPARENT;
            }
        } else if (b->monoPattern) {
            p.pat[i] = ToPixel(b->fore[i] ? dc->st.textColor : dc->st.bkColor);
        } else {
            p.pat[i] = b->pattern[i];
        }
        if (mono) p.pat[i] = MonoOf(p.pat[i]);
    }
    return p;
}
}  // namespace plat::gdi

BOOL DeleteObject(HGDIOBJ obj) {
    Object *o = Lookup(obj);
    // DCs and icons are refused here; icons are released through DestroyIcon.
    if (!o || o->kind == Kind::DC || o->kind == Kind::Icon) return FALSE;
    // Stock objects are never deleted; deleting one is harmless and reports success, as the
    // system did. A selected object stays until it is deselected: refuse.
    if (o->stock) return TRUE;
    // Comes after the stock test, so a stock object reports success even while it is selected.
    if (o->selected > 0) return FALSE;
    FreeObject(obj);
    return TRUE;
}

// With no buffer it returns the size needed; otherwise it copies as much as fits and returns that
// count. Kinds without a case give 0.
int GetObject(HGDIOBJ obj, int size, void *out) {
    Object *o = Lookup(obj);
    if (!o) return 0;
    auto copy = [&](const void *src, int n) {
        if (!out) return n;
        n = std::min(n, size);
        if (n <= 0) return 0;
        std::memcpy(out, src, size_t(n));
        return n;
    };
    switch (o->kind) {
        case Kind::Pen: return copy(&static_cast<Pen *>(o)->lp, sizeof(LOGPEN));
        case Kind::Brush: return copy(&static_cast<Brush *>(o)->lb, sizeof(LOGBRUSH));
        case Kind::Font: return copy(&static_cast<Font *>(o)->lf, sizeof(LOGFONT));
        case Kind::Bitmap: {
            Bitmap *b = static_cast<Bitmap *>(o);
            BITMAP bm{};
            bm.bmType = 0;
            bm.bmWidth = b->width;
            bm.bmHeight = b->height;
            int bitsRow = b->width * b->bitsPixel;
            // Rows are counted in whole 16-bit words: 17 monochrome pixels take (17 + 15) / 16 * 2
            // = 4 bytes. This must agree with RowBytes, which the functions that copy bits use.
            bm.bmWidthBytes = ((bitsRow + 15) / 16) * 2;
            bm.bmPlanes = 1;
            bm.bmBitsPixel = BYTE(b->bitsPixel);
            bm.bmBits = nullptr;
            return copy(&bm, sizeof(BITMAP));
        }
        default: return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ obj) { return Lookup(obj) != nullptr; }

// A monochrome DC answers black or white, a printer keeps the colour as it is, and anything else,
// an invalid DC included, gets the nearest display colour.
COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (dc && dc->monochrome())
        return (MonoOf(ToPixel(color)) & 0xFFFFFF) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (dc && dc->type == DC::Type::Printer) return color & 0xFFFFFF;
    return kDisplayColors[NearestDisplayIndex(color)];
}

// ---- Bitmaps -------------------------------------------------------------------------------

namespace plat::gdi {
// Returns 0 for a size outside 1 to 16384 or when cairo cannot make the surface. Each depth other
// than 1 is recorded as 8.
HBITMAP NewBitmap(int w, int h, int bpp) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return 0;
    auto b = std::make_unique<Bitmap>();
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // On this early return the Bitmap destructor releases the surface that failed.
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) return 0;
    b->width = w;
    b->height = h;
    b->bitsPixel = bpp == 1 ? 1 : 8;
    Pixels px = PixelsOf(b->surface);
    // New monochrome bitmaps are black; colour bitmaps too (contents undefined in the API).
    for (int y = 0; y < h; ++y) FillPixels(px.row(y), size_t(w), 0xFF000000u);
    MarkDirty(b->surface);
    return AddObject(std::move(b));
}
}  // namespace plat::gdi

namespace {
// Device-dependent bitmaps pad their rows to 2 bytes, unlike the 4 bytes used in image files: 9
// pixels at 1 bit take 2 bytes.
int RowBytes(int w, int bpp) { return ((w * bpp + 15) / 16) * 2; }
}  // namespace

// Takes whole rows only and returns the bytes used; the remainder of a row cut short by size is
// ignored, and rows beyond the data keep their pixels.
LONG SetBitmapBits(HBITMAP bmp, DWORD size, const void *bits) {
    Bitmap *b = LookupAs<Bitmap>(bmp, Kind::Bitmap);
    if (!b || !bits) return 0;
    int rb = RowBytes(b->width, b->bitsPixel);
    const BYTE *src = static_cast<const BYTE *>(bits);
    Pixels px = PixelsOf(b->surface);
    LONG used = 0;
    for (int y = 0; y < b->height; ++y) {
        if (DWORD((y + 1) * rb) > size) break;
        const BYTE *row = src + size_t(y) * rb;
        for (int x = 0; x < b->width; ++x) {
            // A set bit is white. At 8 bits the byte is an index into the display colours, wrapped
            // to stay within the 20 entries, so 23 picks entry 3.
            if (b->bitsPixel == 1)
                px.row(y)[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
            else
                px.row(y)[x] = ToPixel(kDisplayColors[row[x] % 20]);
        }
        used += rb;
    }
    MarkDirty(b->surface);
    return used;
}

// The reverse of SetBitmapBits, again in whole rows. The surface may hold colours outside the
// display's 20, and those come back as the index of the nearest one.
LONG GetBitmapBits(HBITMAP bmp, LONG size, void *out) {
    Bitmap *b = LookupAs<Bitmap>(bmp, Kind::Bitmap);
    if (!b || !out || size <= 0) return 0;
    int rb = RowBytes(b->width, b->bitsPixel);
    BYTE *dst = static_cast<BYTE *>(out);
    Pixels px = PixelsOf(b->surface);
    LONG used = 0;
    for (int y = 0; y < b->height; ++y) {
        if ((y + 1) * rb > size) break;
        BYTE *row = dst + size_t(y) * rb;
        // Monochrome bits are ORed in below, so the row must start at zero; this also clears the
        // padding byte at its end.
        std::memset(row, 0, size_t(rb));
        for (int x = 0; x < b->width; ++x) {
            uint32_t p = px.row(y)[x];
            if (b->bitsPixel == 1) {
                if (p & 0xFFFFFF) row[x >> 3] |= BYTE(0x80 >> (x & 7));
            } else {
                row[x] = BYTE(NearestDisplayIndex(FromPixel(p)));
            }
        }
        used += rb;
    }
    return used;
}

// The depth is planes times bits: a product of 1 makes a monochrome bitmap, all others an 8-bit
// one. When given, bits must hold h rows of RowBytes at that depth.
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void *bits) {
    HBITMAP b = NewBitmap(w, h, planes * bitsPerPixel == 1 ? 1 : 8);
    if (b && bits)
        SetBitmapBits(b, DWORD(RowBytes(w, planes * bitsPerPixel == 1 ? 1 : 8) * h), bits);
    return b;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    // A zero size gives a 1 x 1 monochrome bitmap and not a failure, while a negative size still
    // ends in 0 from NewBitmap.
    if (w == 0 || h == 0) return NewBitmap(1, 1, 1);
    return NewBitmap(w, h, dc->monochrome() ? 1 : 8);
}

// Nothing is ever discarded here, so the result is an ordinary compatible bitmap.
HBITMAP CreateDiscardableBitmap(HDC hdc, int w, int h) { return CreateCompatibleBitmap(hdc, w, h); }
