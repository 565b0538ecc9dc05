// Icons and cursors: objects made from .ico/.cur images, the system cursors (pixel art) and
// icons, DrawIcon with the AND/XOR masks, and cursor pixels for host cursors.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gdi/cursor_image.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/image_readers.h"
#include "platform/gdi/images.h"

using namespace plat::gdi;

namespace plat::gdi {
// Turns decoded image files and built-in pixel art into objects in the GDI handle table, then
// paints them or exports their pixels. An icon or cursor is two arrays with an entry per pixel:
// mask 0 shows the 0x00RRGGBB colour, mask 1 XORs that colour onto what lies beneath, so mask 1
// with colour 0 leaves the destination alone. Icons from files are decoded by ReadIconFile, while
// system cursors and icons are built at the first request and then shared by numeric id. DrawIcon
// and GetCursorImage both start from a handle and read the same two arrays.
Icon *IconOf(HICON h) { return LookupAs<Icon>(h, Kind::Icon); }
}  // namespace plat::gdi

namespace plat {

// Gives 0 for bytes that do not decode and also when NewBitmap cannot make the bitmap. The result
// is marked as 1 or 8 bits deep, whatever the depth of the file, but its pixels keep their full
// colour.
HBITMAP CreateBitmapFromBmp(const std::vector<unsigned char> &bytes) {
    gdi::DecodedImage img;
    if (!gdi::ReadBmpFile(bytes.data(), bytes.size(), img)) return 0;
    bool mono = img.bitsPixel == 1;
    // A 1-bit file may carry any two palette colours. Only pure black and white become a
    // monochrome bitmap; a red and white one is kept as a colour bitmap so that its red survives.
    if (mono)
        for (uint32_t p : img.pixels)
            if (p != 0 && p != 0xFFFFFF) mono = false;
    HBITMAP h = NewBitmap(img.width, img.height, mono ? 1 : 8);
    Bitmap *b = LookupAs<Bitmap>(h, Kind::Bitmap);
    if (!b) return 0;
    Pixels px = PixelsOf(b->surface);
    // Decoded pixels are 0x00RRGGBB and the surface is ARGB32, so the alpha byte has to be set or
    // every pixel would be fully transparent.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            px.row(y)[x] = 0xFF000000u | img.pixels[size_t(y) * img.width + x];
    MarkDirty(b->surface);
    return h;
}

// Asks for the image closest to 32 x 32 and does not scale it: the icon takes the size of
// whichever image was picked, so a file holding only a 48 x 48 image gives a 48 x 48 icon.
HICON CreateIconFromFile(const std::vector<unsigned char> &bytes, bool cursor) {
    gdi::DecodedIcon d;
    if (!gdi::ReadIconFile(bytes.data(), bytes.size(), cursor, 32, 32, d)) return 0;
    auto icon = std::make_unique<Icon>();
    icon->width = d.width;
    icon->height = d.height;
    icon->hotX = d.hotX;
    icon->hotY = d.hotY;
    icon->cursor = cursor;
    icon->andMask = std::move(d.andMask);
    icon->xorBits = std::move(d.xorBits);
    return AddObject(std::move(icon));
}

namespace {

// Cursor pixel art, 32 x 32 at most: '.' transparent, 'X' black, 'o' white, '~' inverted.
struct Art {
    // A numeric resource id in pointer form. SystemCursor compares it through IdOf and never reads
    // it as text.
    LPCSTR id;
    // Counted from the top left of the art: 3, 8 for IDC_IBEAM lies on the stem of its 7 x 16
    // drawing.
    int hotX, hotY;
    // Rows may be fewer than 32 and shorter than 32 characters; FromArt leaves the rest of the
    // square transparent.
    std::vector<const char *> rows;
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid.
const std::vector<Art> &CursorArt() {
    static const std::vector<Art> art = {
        {IDC_ARROW,
         0,
         0,
         {"X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
          "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
          "XoooooXXXXX.", "XooXooX.....", "XoX.XooX....", "XX..XooX....", "X....XooX...",
          ".....XooX...", "......XooX..", "......XooX..", ".......XX..."}},
        {IDC_IBEAM,
         3,
         8,
         {"XXX.XXX", "...X...", "...X...", "...X...", "...X...", "...X...", "...X...", "...X...",
          "...X...", "...X...", "...X...", "...X...", "...X...", "...X...", "...X...", "XXX.XXX"}},
        {IDC_WAIT, 7, 11, {"XXXXXXXXXXXXXXX", "XoooooooooooooX", ".XXXXXXXXXXXXX.",
                           ".XoooooooooooX.", ".XoXoXoXoXoXoX.", "..XoXoXoXoXoX..",
                           "...XoXoXoXoX...", "....XoXoXoX....", ".....XoXoX.....",
                           "......XoX......", ".......X.......", "......XoX......",
                           ".....XoooX.....", "....XoooooX....", "...XoooXoooX...",
                           "..XoooXoXoooX..", ".XoooXoXoXoooX.", ".XoXoXoXoXoXoX.",
                           ".XXXXXXXXXXXXX.", "XoooooooooooooX", "XXXXXXXXXXXXXXX"}},
        {IDC_CROSS,
         7,
         7,
         {".......X.......", ".......X.......", ".......X.......", ".......X.......",
          ".......X.......", ".......X.......", ".......X.......", "XXXXXXXXXXXXXXX",
          ".......X.......", ".......X.......", ".......X.......", ".......X.......",
          ".......X.......", ".......X.......", ".......X......."}},
        {IDC_UPARROW,
         4,
         0,
         {"....X....", "...XoX...", "..XoooX..", ".XoooooX.", "XooooooOX", "XXXoooXXX", "..XoooX..",
          "..XoooX..", "..XoooX..", "..XoooX..", "..XoooX..", "..XXXXX.."}},
        {IDC_SIZEWE,
         9,
         4,
         {"...X.........X...", "..XX.........XX..", ".XoXXXXXXXXXXXoX.", "XoooooooooooooooX",
          ".XoXXXXXXXXXXXoX.", "..XX.........XX..", "...X.........X..."}},
        {IDC_SIZENS,
         3,
         8,
         {"...X...", "..XoX..", ".XoooX.", "XXXoXXX", "..XoX..", "..XoX..", "..XoX..", "..XoX..",
          "..XoX..", "..XoX..", "..XoX..", "XXXoXXX", ".XoooX.", "..XoX..", "...X..."}},
        {IDC_SIZENWSE,
         6,
         6,
         {"XXXXX........", "XoooX........", "XooX.........", "XoXoX........", "XX.XoX.......",
          ".....XoX.....", "......XoX....", ".......XoX.XX", "........XoXoX", ".........XooX",
          "........XoooX", "........XXXXX"}},
        {IDC_SIZENESW,
         6,
         6,
         {"........XXXXX", "........XoooX", ".........XooX", "........XoXoX", ".......XoX.XX",
          "......XoX....", ".....XoX.....", "XX.XoX.......", "XoXoX........", "XooX.........",
          "XoooX........", "XXXXX........"}},
        {IDC_SIZE,
         8,
         8,
         {"........X........", ".......XoX.......", "......XoooX......", ".....XXXoXXX.....",
          ".......XoX.......", "...X...XoX...X...", "..XX...XoX...XX..", ".XoXXXXXoXXXXXoX.",
          "XoooooooooooooooX", ".XoXXXXXoXXXXXoX.", "..XX...XoX...XX..", "...X...XoX...X...",
          ".......XoX.......", ".....XXXoXXX.....", "......XoooX......", ".......XoX.......",
          "........X........"}},
        {IDC_ICON,
         0,
         0,
         {"XXXXXXXXXXXXXXXX", "XooooooooooooooX", "XooooooooooooooX", "XooooooooooooooX",
          "XooooooooooooooX", "XooooooooooooooX", "XooooooooooooooX", "XooooooooooooooX",
          "XooooooooooooooX", "XooooooooooooooX", "XooooooooooooooX", "XooooooooooooooX",
          "XooooooooooooooX", "XooooooooooooooX", "XooooooooooooooX", "XXXXXXXXXXXXXXXX"}},
    };
    return art;
}

// Places the art in the top left corner of a 32 x 32 square, which is why the hot spot can be
// copied without an offset.
HICON FromArt(const Art &a) {
    auto icon = std::make_unique<Icon>();
    icon->width = icon->height = 32;
    icon->hotX = a.hotX;
    icon->hotY = a.hotY;
    icon->cursor = true;
    // Makes DestroyIcon report success without freeing the object, since SystemCursor hands the
    // same handle to every caller.
    icon->system = true;
    // Mask 1 with colour 0 is the transparent state, so the loop below only has to touch pixels
    // that show something.
    icon->andMask.assign(32 * 32, 1);
    icon->xorBits.assign(32 * 32, 0);
    // The NUL that ends a row stops the inner loop: a row of 12 characters leaves columns 12 to 31
    // transparent.
    for (size_t y = 0; y < a.rows.size() && y < 32; ++y)
        for (size_t x = 0; a.rows[y][x] && x < 32; ++x) {
            size_t i = y * 32 + x;
            switch (a.rows[y][x]) {
                case 'X':
                    icon->andMask[i] = 0;
                    icon->xorBits[i] = 0x000000;
                    break;
                case 'o':
                // The art for IDC_UPARROW contains a capital O. Without this case that pixel would
                // fall through to the default and leave a hole in the arrow.
                case 'O':
                    icon->andMask[i] = 0;
                    icon->xorBits[i] = 0xFFFFFF;
                    break;
                case '~':
                    // The mask stays set so that the white is XORed onto the screen: 0x123456
                    // beneath turns into 0xEDCBA9.
                    icon->andMask[i] = 1;
                    icon->xorBits[i] = 0xFFFFFF;
                    break;
                default: break;
            }
        }
    icon->stock = true;
    return AddObject(std::move(icon));
}

// Gives 0 for an id that is really a string pointer, and callers take 0 to mean that there is no
// such system object.
WORD IdOf(LPCSTR id) { return IS_INTRESOURCE(id) ? WORD(uintptr_t(id)) : 0; }

// The system icons, drawn as a disc or a frame with a sign, the way message boxes show them.
HICON MakeSystemIcon(WORD id) {
    auto icon = std::make_unique<Icon>();
    icon->width = icon->height = 32;
    icon->hotX = icon->hotY = 16;
    icon->system = true;
    icon->stock = true;
    icon->andMask.assign(32 * 32, 1);
    icon->xorBits.assign(32 * 32, 0);
    uint32_t fill = 0xFFFFFF, sign = 0x000000;
    // Rows stay null unless a case below fills them, and the drawing loop tests for that before
    // reading a row.
    const char *glyph[12] = {};
    static const char *bang[12] = {"...XX...", "..XXXX..", "..XXXX..", "..XXXX..",
                                   "...XX...", "...XX...", "...XX...", "........",
                                   "...XX...", "..XXXX..", "...XX...", "........"};
    static const char *ques[12] = {"..XXXX..", ".XX..XX.", ".XX..XX.", ".....XX.",
                                   "....XX..", "...XX...", "...XX...", "........",
                                   "...XX...", "...XX...", "........", "........"};
    static const char *info[12] = {"...XX...", "...XX...", "........", "..XXX...",
                                   "...XX...", "...XX...", "...XX...", "...XX...",
                                   "...XX...", "..XXXX..", "........", "........"};
    static const char *cross[12] = {"XX....XX", ".XX..XX.", "..XXXX..", "...XX...",
                                    "..XXXX..", ".XX..XX.", "XX....XX", "........",
                                    "........", "........", "........", "........"};
    bool disc = true;
    switch (id) {
        case 32513:
            fill = 0xFF0000;
            sign = 0xFFFFFF;
            std::copy(cross, cross + 12, glyph);
            break;
        case 32514:
            fill = 0xFFFFFF;
            sign = 0x0000FF;
            std::copy(ques, ques + 12, glyph);
            break;
        case 32515:
            fill = 0xFFFF00;
            sign = 0x000000;
            std::copy(bang, bang + 12, glyph);
            break;
        case 32516:
            fill = 0xFFFFFF;
            sign = 0x0000FF;
            std::copy(info, info + 12, glyph);
            break;
        // The one id SystemIcon lets through without a case of its own, 32512, becomes a framed
        // window shape with no sign.
        default: disc = false; break;
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            size_t i = size_t(y) * 32 + x;
            bool in, edge;
            if (disc) {
                // Distances run from the centre of the square to the centre of the pixel, which
                // keeps the disc symmetric: x = 0 gives -15.5 and x = 31 gives 15.5. For pixel
                // (16, 1), d is 0.25 + 210.25 = 210.5, above 196 and within 225, so it belongs to
                // the black rim.
                double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
                double d = dx * dx + dy * dy;
                in = d <= 15 * 15;
                edge = in && d > 14 * 14;
            } else {
                in = x >= 2 && x < 30 && y >= 3 && y < 29;
                // Besides the outline, rows 4 to 7 count as edge. The colour choice below paints
                // that band dark blue between the side lines, like a title bar.
                edge = in && (x == 2 || x == 29 || y == 3 || y == 28 || (y > 3 && y < 8));
            }
            if (!in) continue;
            icon->andMask[i] = 0;
            icon->xorBits[i] =
                edge ? (disc ? 0x000000 : (y > 3 && y < 8 && x > 2 && x < 29 ? 0x000080 : 0))
                     : fill;
        }
    // The sign goes on last, over the fill. Each cell becomes 2 x 2 pixels, so the 8 x 12 sign
    // covers x 8 to 23 and y 5 to 28. Only the colour is written, which works because that whole
    // box lies in the disc, where the mask is already 0: its farthest corner, (8, 28), has d =
    // 212.5.
    if (disc)
        for (int gy = 0; gy < 12; ++gy)
            for (int gx = 0; gx < 8 && glyph[gy]; ++gx)
                if (glyph[gy][gx] == 'X')
                    for (int s = 0; s < 2; ++s)
                        for (int t = 0; t < 2; ++t) {
                            int x = 8 + gx * 2 + t, y = 5 + gy * 2 + s;
                            if (x < 32 && y < 32) icon->xorBits[size_t(y) * 32 + x] = sign;
                        }
    return AddObject(std::move(icon));
}

}  // namespace

// Each cursor is made once and its handle is reused while Lookup still finds an object under it.
// If the handle table was full, the 0 that gets stored fails that test, so the next call tries
// again. String ids and ids without art give 0.
HCURSOR SystemCursor(LPCSTR id) {
    static std::map<WORD, HCURSOR> made;
    WORD n = IdOf(id);
    if (!n) return 0;
    auto it = made.find(n);
    if (it != made.end() && Lookup(it->second)) return it->second;
    for (const Art &a : CursorArt())
        if (IdOf(a.id) == n) return made[n] = FromArt(a);
    return 0;
}

HICON SystemIcon(LPCSTR id) {
    static std::map<WORD, HICON> made;
    WORD n = IdOf(id);
    // Tested before the cache is touched, so MakeSystemIcon is only reached with ids from 32512 to
    // 32516.
    if (n < 32512 || n > 32516) return 0;
    auto it = made.find(n);
    if (it != made.end() && Lookup(it->second)) return it->second;
    return made[n] = MakeSystemIcon(n);
}

bool IsIconHandle(WORD h) { return IconOf(h) != nullptr; }

// Leaves the outputs untouched when the handle is not a live icon or cursor. Otherwise argb
// receives w * h pixels, row by row from the top.
bool GetCursorImage(HCURSOR cursor, std::vector<uint32_t> &argb, int &w, int &h, int &hotX,
                    int &hotY) {
    Icon *ic = IconOf(cursor);
    if (!ic) return false;
    w = ic->width;
    h = ic->height;
    hotX = ic->hotX;
    hotY = ic->hotY;
    argb.assign(size_t(w) * h, 0);
    for (size_t i = 0; i < argb.size(); ++i) {
        // An entry missing from the mask counts as opaque, and one missing from the colours as
        // black.
        bool transparent = ic->andMask.size() > i && ic->andMask[i];
        uint32_t x = ic->xorBits.size() > i ? ic->xorBits[i] : 0;
        // An ARGB pixel can cover or be clear but cannot invert, so the pairs of mask and colour
        // fold into three results: opaque colour, black in place of an inversion, or the 0 set
        // above.
        if (!transparent)
            argb[i] = 0xFF000000u | x;
        else if (x)
            argb[i] = 0xFF000000u;  // inverted pixels show black on the host
    }
    return true;
}

}  // namespace plat

// Draws at the icon's own size with its top left corner at the logical point x, y; the hot spot
// plays no part. Printers get an image with transparency, while raster surfaces get the real mask
// and XOR operation pixel by pixel.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    DC *dc = plat::gdi::GetDC(hdc);
    Icon *ic = IconOf(icon);
    if (!dc || !ic) return FALSE;
    POINT o = LPToSurface(dc, x, y);
    RECT box{o.x, o.y, o.x + ic->width, o.y + ic->height};
    if (!dc->raster()) {
        // Output that is not to be drawn still reports success to the caller.
        if (!PrinterDrawing(dc)) return TRUE;
        cairo_surface_t *img =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ic->width, ic->height);
        Pixels ip = PixelsOf(img);
        for (int j = 0; j < ic->height; ++j)
            for (int i = 0; i < ic->width; ++i) {
                size_t k = size_t(j) * ic->width + i;
                // Nothing is read back from the page here, so masked pixels become transparent
                // whatever their XOR colour.
                ip.row(j)[i] = ic->andMask[k] ? 0 : 0xFF000000u | ic->xorBits[k];
            }
        MarkDirty(img);
        // The save and restore pair keeps the clip and the source pattern from leaking into later
        // drawing on this context.
        cairo_save(dc->cr);
        ApplyCairoClip(dc);
        cairo_set_source_surface(dc->cr, img, o.x, o.y);
        cairo_paint(dc->cr);
        cairo_restore(dc->cr);
        // Cairo holds its own reference to a source surface, so this gives up only the one created
        // above.
        cairo_surface_destroy(img);
        return TRUE;
    }
    Pixels px = PixelsOf(dc->surface);
    if (!px.data) return FALSE;
    bool mono = dc->monochrome();
    // The clip rectangles must not overlap: a pixel visited twice would have its XOR applied twice
    // and so undone.
    for (const RECT &k : EffectiveClip(dc)) {
        RECT i;
        if (!Intersect(i, k, box)) continue;
        for (int yy = i.top; yy < i.bottom; ++yy)
            for (int xx = i.left; xx < i.right; ++xx) {
                // Intersecting with the box keeps this index within the icon. With the box at (10,
                // 20) and a width of 32, surface pixel (12, 21) reads entry 1 * 32 + 2 = 34.
                size_t s = size_t(yy - o.y) * ic->width + (xx - o.x);
                uint32_t &d = px.row(yy)[xx];
                uint32_t v = ic->andMask[s] ? (d ^ ic->xorBits[s]) : (0xFF000000u | ic->xorBits[s]);
                // Reduced to monochrome only after the XOR, since the inversion needs the
                // destination's old value.
                d = mono ? MonoOf(v) : (v | 0xFF000000u);
            }
    }
    MarkDirty(dc->surface);
    return TRUE;
}

// Serves cursors too, as both are Icon objects. System ones stay alive because their handles are
// cached and shared.
BOOL DestroyIcon(HICON icon) {
    Icon *ic = IconOf(icon);
    if (!ic) return FALSE;
    if (!ic->system) FreeObject(icon);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }
