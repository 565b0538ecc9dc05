// Drawing: lines, rectangles, ellipses, pies, polygons, pixels, PatBlt, BitBlt, StretchBlt and
// ScrollDC. Image surfaces are rasterised here directly on their pixels, so results are
// pixel-exact and every raster operation (ROP2 pens, ternary ROPs) works; printers draw the
// same shapes as cairo paths on their PDF surface.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

using namespace plat::gdi;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Ties one drawing operation to the DC's surface: the constructor fetches the pixels and the clip
// list, and the destructor marks the surface dirty on whichever return path is taken. The clip is
// held by reference, so that list must stay alive and unchanged for as long as the Raster exists.
struct Raster {
    DC *dc;
    Pixels px;
    const std::vector<RECT> &clip;
    Raster(DC *d) : dc(d), px(PixelsOf(d->surface)), clip(EffectiveClip(d)) {}
    ~Raster() { MarkDirty(dc->surface); }
    // The constructor cannot report failure, so callers test this before touching px. When it is
    // false there are no pixels to write to.
    bool ok() const { return px.data != nullptr; }
};

// A horizontal run [x0, x1) on row y in one colour through a ROP2 mode.
void SpanColor(Raster &r, int x0, int x1, int y, uint32_t c, int rop) {
    // The clip rectangles are the sole bounds applied to x and y here, so they must lie within the
    // surface. They must not overlap either: a pixel covered by two of them would go through the
    // ROP twice, and an XOR would cancel itself.
    for (const RECT &k : r.clip) {
        if (y < k.top || y >= k.bottom) continue;
        // A run of 5 to 20 against a clip rectangle of 10 to 15 is cut to a = 10, b = 15. A run
        // that misses the rectangle gives a >= b.
        int a = std::max(x0, int(k.left)), b = std::min(x1, int(k.right));
        if (a >= b) continue;
        uint32_t *p = r.px.row(y);
        if (rop == R2_COPYPEN) {
            FillPixels(p + a, size_t(b - a), c);
        } else {
            for (int x = a; x < b; ++x) p[x] = Rop2(rop, c, p[x]);
        }
    }
}

// Brush counterpart of SpanColor. A solid brush is handed over to it; a patterned one is evaluated
// pixel by pixel at surface coordinates, so neighbouring runs of one shape line up in the pattern.
void SpanBrush(Raster &r, int x0, int x1, int y, const BrushPaint &bp, int rop) {
    if (bp.null) return;
    if (bp.solid) return SpanColor(r, x0, x1, y, bp.color, rop);
    for (const RECT &k : r.clip) {
        if (y < k.top || y >= k.bottom) continue;
        int a = std::max(x0, int(k.left)), b = std::min(x1, int(k.right));
        uint32_t *p = r.px.row(y);
        for (int x = a; x < b; ++x) {
            bool skip;
            // at() reports through skip that the brush leaves this pixel alone, in which case the
            // ROP is not applied. skip has no initial value here, so at() has to set it.
            uint32_t c = bp.at(x, y, skip);
            if (!skip) p[x] = Rop2(rop, c, p[x]);
        }
    }
}

// A run of one pixel, which gives single pixels the same clipping and ROP handling as spans. The
// clip list is walked again on each call, so long runs are better sent to SpanColor directly.
void PlotPixel(Raster &r, int x, int y, uint32_t c, int rop) { SpanColor(r, x, x + 1, y, c, rop); }

struct PenInfo {
    bool null = true;
    uint32_t color = 0;
    int width = 1;
    int style = PS_SOLID;
};

// Resolves the DC's selected pen into plain values. A handle that is not a pen and a PS_NULL pen
// both give the default PenInfo, whose null flag tells the callers to draw no outline.
PenInfo PenOf(DC *dc) {
    PenInfo p;
    Pen *pen = LookupAs<Pen>(dc->st.pen, Kind::Pen);
    if (!pen || pen->lp.lopnStyle == PS_NULL) return p;
    p.null = false;
    p.color = ToPixel(pen->lp.lopnColor);
    if (dc->monochrome()) p.color = MonoOf(p.color);
    // A width of 0 is drawn one pixel wide.
    p.width = std::max(1, int(pen->lp.lopnWidth.x));
    p.style = int(pen->lp.lopnStyle);
    // Dash styles apply to one-pixel pens; wider ones become solid. PS_INSIDEFRAME is kept, and
    // DashOn treats it as solid through its default case.
    if (p.width > 1 && p.style != PS_INSIDEFRAME) p.style = PS_SOLID;
    return p;
}

// Dash patterns in pixels: on, off, on, off...
bool DashOn(int style, int step) {
    static const int dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6},
                     dashdotdot[] = {9, 3, 3, 3, 3, 3};
    const int *pat;
    int n;
    switch (style) {
        case PS_DASH:
            pat = dash;
            n = 2;
            break;
        case PS_DOT:
            pat = dot;
            n = 2;
            break;
        case PS_DASHDOT:
            pat = dashdot;
            n = 4;
            break;
        case PS_DASHDOTDOT:
            pat = dashdotdot;
            n = 6;
            break;
        // Solid and other styles without a pattern draw at each step.
        default: return true;
    }
    int total = 0;
    for (int i = 0; i < n; ++i) total += pat[i];
    // The pattern repeats after the sum of its parts. For PS_DASHDOT the sum is 24, so step 40
    // gives pos 16; taking off 9 and 6 leaves 1, which falls into entry 2 (length 3). Even entries
    // are dashes, so the pixel is on.
    int pos = step % total;
    for (int i = 0; i < n; ++i) {
        if (pos < pat[i]) return (i & 1) == 0;
        pos -= pat[i];
    }
    return true;
}

// A line from a to b without its end point (surface coordinates).
void RasterLine(Raster &r, POINT a, POINT b, const PenInfo &pen) {
    if (pen.null) return;
    int rop = r.dc->st.rop2;
    // Integer error stepping for lines in every direction. dy is kept negative so that err = dx +
    // dy serves both axes. From (0,0) to (3,1): dx = 3, dy = -1, err = 2, and the pixels visited
    // are (0,0), (1,0) and (2,1).
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    int step = 0;
    uint32_t bk = ToPixel(r.dc->st.bkColor);
    std::vector<POINT> wide;
    // Stops on reaching b before plotting it, so joined lines share a corner pixel without drawing
    // it twice, which matters for XOR pens. A line whose two ends are equal draws nothing.
    while (!(x == b.x && y == b.y)) {
        if (pen.width > 1) {
            // A wide pen stamps a square at each step. Width 3 covers y - 1 to y + 1; width 4
            // covers y - 2 to y + 1. Successive squares overlap, so the points are gathered first
            // and drawn after the loop.
            int h = pen.width / 2;
            for (int yy = y - h; yy < y - h + pen.width; ++yy)
                for (int xx = x - h; xx < x - h + pen.width; ++xx) wide.push_back({xx, yy});
        } else if (DashOn(pen.style, step)) {
            PlotPixel(r, x, y, pen.color, rop);
        } else if (r.dc->st.bkMode == OPAQUE) {
            PlotPixel(r, x, y, bk, rop);
        }
        // Counts steps along the line, not its geometric length, so a diagonal dash is longer on
        // screen than a horizontal one. The count starts at 0 for each line, so the pattern
        // restarts at each segment of a polyline.
        ++step;
        int e2 = 2 * err;
        // e2 is taken before either update, so both tests see the same error and a diagonal step
        // can move x and y together.
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (!wide.empty()) {
        // Each pixel once, so XOR pens stay self-erasing.
        std::sort(wide.begin(), wide.end(),
                  [](POINT p, POINT q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
        // std::unique drops only adjacent duplicates, which is why the points are sorted by row
        // and column first.
        wide.erase(std::unique(wide.begin(), wide.end(),
                               [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; }),
                   wide.end());
        for (POINT p : wide) PlotPixel(r, p.x, p.y, pen.color, rop);
    }
}

// Whether an area drawing hides what lies below: inverting operations keep text readable, so
// they leave the text layer alone.
bool HidesBelow(int rop2) { return rop2 != R2_NOT && rop2 != R2_XORPEN && rop2 != R2_NOP; }

// ---- Printer paths -------------------------------------------------------------------------

bool PrinterBegin(DC *dc) {
    // On false nothing has been saved in cairo, so the caller must return without a cairo_restore.
    if (!PrinterDrawing(dc)) return false;
    // This save stays open when the function returns true. The caller has to close it, either
    // through PrinterFillStroke or with its own cairo_restore; otherwise the clip set here would
    // also apply to later drawing.
    cairo_save(dc->cr);
    ApplyCairoClip(dc);
    cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_DEFAULT);
    return true;
}

// Paints the path the caller has built and ends what PrinterBegin started. The fill comes first so
// that the outline lies on top of it, and the preserve variants keep the path for the next step.
void PrinterFillStroke(DC *dc, bool fill, bool stroke) {
    Brush *b = LookupAs<Brush>(dc->st.brush, Kind::Brush);
    Pen *p = LookupAs<Pen>(dc->st.pen, Kind::Pen);
    if (fill && b && b->lb.lbStyle != BS_NULL) {
        CairoSetColor(dc->cr, b->lb.lbColor);
        cairo_fill_preserve(dc->cr);
    }
    if (stroke && p && p->lp.lopnStyle != PS_NULL) {
        CairoSetColor(dc->cr, p->lp.lopnColor);
        cairo_set_line_width(dc->cr, std::max(1, int(p->lp.lopnWidth.x)));
        cairo_stroke_preserve(dc->cr);
    }
    // cairo does not keep the path in its saved state, so cairo_restore would not remove it.
    // Without this the next shape would be added to the old one.
    cairo_new_path(dc->cr);
    cairo_restore(dc->cr);
}

// ---- Shapes from an inside test ------------------------------------------------------------

template <class Inside>
void RasterShape(DC *dc, const RECT &box, Inside inside, bool fill) {
    // Draws a shape known just through inside(x, y). A pixel that is inside but has an outside
    // neighbour to the left, right, above or below belongs to the outline and takes the pen; the
    // others take the brush. inside must accept coordinates beyond the box, since neighbours are
    // tested too.
    Raster r(dc);
    if (!r.ok() || Empty(box)) return;
    PenInfo pen = PenOf(dc);
    BrushPaint bp = fill ? PaintOf(dc, dc->st.brush) : BrushPaint{};
    int rop = dc->st.rop2;
    // The whole bounding box is covered, not the exact shape. Outline-only drawing and inverting
    // modes leave the text layer alone.
    if (fill && !bp.null && HidesBelow(rop)) CoverArea(dc, box);
    // Limits the scan to the part of the box that can be visible; PlotPixel still clips against
    // the single rectangles. The edge test asks the shape and not the clip, so a shape cut off by
    // the clip gets no outline along the cut.
    RECT vis = RectsBox(r.clip);
    int y0 = std::max(box.top, vis.top), y1 = std::min(box.bottom, vis.bottom);
    int x0 = std::max(box.left, vis.left), x1 = std::min(box.right, vis.right);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!inside(x, y)) continue;
            bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            // With a null pen the edge pixels fall through to the brush, so the fill reaches the
            // rim of the shape.
            if (edge && !pen.null) {
                PlotPixel(r, x, y, pen.color, rop);
            } else if (!bp.null) {
                bool skip;
                uint32_t c = bp.at(x, y, skip);
                if (!skip) PlotPixel(r, x, y, c, rop);
            }
        }
    }
    // Wider pens thicken the edge inwards.
    if (!pen.null && pen.width > 1) {
        int w = pen.width;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (!inside(x, y)) continue;
                bool edge1 = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                             !inside(x, y + 1);
                // The first pass has already drawn these pixels with the pen.
                if (edge1) continue;
                bool near = !inside(x - w + 1, y) || !inside(x + w - 1, y) ||
                            !inside(x, y - w + 1) || !inside(x, y + w - 1);
                // These pixels already went through the ROP with the brush in the first pass, so
                // another combining mode would act on the filled value. Modes other than
                // R2_COPYPEN therefore get R2_NOP, which leaves the pixel as it is.
                if (near) PlotPixel(r, x, y, pen.color, rop == R2_COPYPEN ? rop : R2_NOP);
            }
    }
}

// An ellipse given by its centre and half axes. Pixels are tested at their centres: in a 4 by 4
// box at the origin, pixel (0,0) gives 0.5625 + 0.5625 = 1.125 and is out, while (1,0) gives
// 0.0625 + 0.5625 = 0.625 and is in.
struct EllipseGeom {
    double cx, cy, a, b;
    bool in(int x, int y) const {
        // A box without width or height contains no pixels, and this also keeps the divisions
        // below away from zero.
        if (a <= 0 || b <= 0) return false;
        double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b;
        return dx * dx + dy * dy <= 1.0;
    }
};

// Dividing by 2.0 keeps half pixels: a box from 0 to 5 has its centre at 2.5, so shapes of odd
// size stay symmetric.
EllipseGeom GeomOf(const RECT &s) {
    return {(s.left + s.right) / 2.0, (s.top + s.bottom) / 2.0, (s.right - s.left) / 2.0,
            (s.bottom - s.top) / 2.0};
}

// Angles measured counter-clockwise on the screen (y grows downwards).
double AngleOf(double dx, double dy) {
    // Negating dy turns the downward y axis up, so a point straight above the centre (dx = 0, dy =
    // -1) gives a quarter turn. Negative results are shifted by a full turn, which puts the angle
    // in the range from 0 to 2 * kPi that Sweep works with.
    double a = std::atan2(-dy, dx);
    return a < 0 ? a + 2 * kPi : a;
}

// A counter-clockwise range of angles, stored as start and length so that one crossing the zero
// direction needs no special case.
struct Sweep {
    double start, span;
    bool in(double a) const {
        // Adding two full turns keeps the fmod argument positive. With start at 1.5 pi and a span
        // of pi, the angle 0.25 pi gives 2.75 pi, reduced to 0.75 pi, which is within the span.
        double d = std::fmod(a - start + 4 * kPi, 2 * kPi);
        return d <= span;
    }
};

// Only the directions of s and e from the centre count, so the two points need not lie on the
// ellipse.
Sweep SweepOf(const EllipseGeom &g, POINT s, POINT e) {
    double a0 = AngleOf(s.x - g.cx, s.y - g.cy), a1 = AngleOf(e.x - g.cx, e.y - g.cy);
    double span = std::fmod(a1 - a0 + 4 * kPi, 2 * kPi);
    // Equal directions mean a full turn, not an empty one. The small tolerance absorbs rounding in
    // the angles.
    if (span < 1e-9) span = 2 * kPi;
    return {a0, span};
}

}  // namespace

namespace plat::gdi {
// Fills a rectangle given in surface coordinates. It has external linkage, unlike the helpers
// above. It does not call CoverArea, so callers that hide text must do that themselves.
void RasterFillRect(DC *dc, const RECT &s, const BrushPaint &bp, int rop2);
void RasterFillRect(DC *dc, const RECT &s, const BrushPaint &bp, int rop2) {
    Raster r(dc);
    if (!r.ok() || bp.null) return;
    if (bp.solid && rop2 == R2_COPYPEN) {
        // One colour copied: each clip rectangle's part is filled whole, instead of every row
        // looking through the clip list (a covered desktop's clip has many rectangles).
        for (const RECT &k : r.clip) {
            RECT part;
            if (!Intersect(part, k, s)) continue;
            for (int y = part.top; y < part.bottom; ++y)
                FillPixels(r.px.row(y) + part.left, size_t(part.right - part.left), bp.color);
        }
        return;
    }
    // Patterns and other ROPs go row by row through SpanBrush, which clips each row. A rectangle
    // whose bottom is not below its top draws nothing.
    for (int y = s.top; y < s.bottom; ++y) SpanBrush(r, s.left, s.right, y, bp, rop2);
}
}  // namespace plat::gdi

// The current position is stored in logical coordinates and converted when drawing. The old one is
// returned with x in the low and y in the high 16 bits: (3,2) becomes 0x00020003. A bad handle
// returns 0, which looks the same as an old position of (0,0).
DWORD MoveTo(HDC hdc, int x, int y) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    POINT prev = dc->st.pos;
    dc->st.pos = {x, y};
    return MAKELONG(prev.x, prev.y);
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT *prev) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    // Hands back the old position at full width, without the 16-bit packing of MoveTo. prev may be
    // null.
    if (prev) *prev = dc->st.pos;
    dc->st.pos = {x, y};
    return TRUE;
}

DWORD GetCurrentPosition(HDC hdc) {
    DC *dc = plat::gdi::GetDC(hdc);
    return dc ? MAKELONG(dc->st.pos.x, dc->st.pos.y) : 0;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    // Both ends are converted before the current position is overwritten on the next line.
    POINT a = LPToSurface(dc, dc->st.pos.x, dc->st.pos.y), b = LPToSurface(dc, x, y);
    // The position moves on even when nothing is drawn, as with a null pen.
    dc->st.pos = {x, y};
    if (dc->raster()) {
        Raster r(dc);
        if (r.ok()) RasterLine(r, a, b, PenOf(dc));
    } else if (PrinterBegin(dc)) {
        // The half unit puts the path through pixel centres, so a one-unit stroke covers whole
        // units instead of straddling two.
        cairo_move_to(dc->cr, a.x + 0.5, a.y + 0.5);
        cairo_line_to(dc->cr, b.x + 0.5, b.y + 0.5);
        PrinterFillStroke(dc, false, true);
    }
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT *pts, int count) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    // LineTo draws from the current position and moves it, so the position is borrowed for the run
    // and put back afterwards. A polyline thus leaves it unchanged. As each segment leaves out its
    // end point, the joints of a one-pixel pen are drawn once and the last point is not drawn.
    POINT saved = dc->st.pos;
    dc->st.pos = pts[0];
    for (int i = 1; i < count; ++i) LineTo(hdc, pts[i].x, pts[i].y);
    dc->st.pos = saved;
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT *pts, int count) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    std::vector<POINT> s;
    s.resize(size_t(count));
    for (int i = 0; i < count; ++i) s[size_t(i)] = LPToSurface(dc, pts[i].x, pts[i].y);
    if (!dc->raster()) {
        if (!PrinterBegin(dc)) return TRUE;
        cairo_move_to(dc->cr, s[0].x, s[0].y);
        for (int i = 1; i < count; ++i) cairo_line_to(dc->cr, s[size_t(i)].x, s[size_t(i)].y);
        cairo_close_path(dc->cr);
        cairo_set_fill_rule(dc->cr, dc->st.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                                   : CAIRO_FILL_RULE_EVEN_ODD);
        PrinterFillStroke(dc, true, true);
        return TRUE;
    }
    // Bounding box with exclusive right and bottom, hence the + 1 on those sides in the loop.
    RECT box{s[0].x, s[0].y, s[0].x, s[0].y};
    for (POINT p : s) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x + 1);
        box.bottom = std::max(box.bottom, p.y + 1);
    }
    bool winding = dc->st.polyFillMode == WINDING;
    BrushPaint bp = PaintOf(dc, dc->st.brush);
    {
        Raster r(dc);
        if (!r.ok()) return FALSE;
        // Done before the fill, for the whole bounding box, when the brush paints and the ROP
        // hides what is below.
        if (!bp.null && HidesBelow(dc->st.rop2)) CoverArea(dc, box);
        // Scanline fill: for each row, the x positions where the polygon's edges cross the row's
        // centre are collected and sorted, and the spans between neighbouring crossings are filled
        // according to the fill mode.
        for (int y = box.top; y < box.bottom; ++y) {
            double cy = y + 0.5;
            std::vector<std::pair<double, int>> xs;
            for (int i = 0; i < count; ++i) {
                POINT p = s[size_t(i)], q = s[size_t((i + 1) % count)];
                // A horizontal edge has no single crossing, and the division for t would be by
                // zero.
                if (p.y == q.y) continue;
                double y0 = p.y + 0.5, y1 = q.y + 0.5;
                // The lower end of the y range is included and the upper is not, so a corner
                // between two edges counts once. With edges from y = 0 to 4 and from 4 to 8, row 4
                // meets only the second.
                if ((cy >= y0 && cy < y1) || (cy >= y1 && cy < y0)) {
                    double t = (cy - y0) / (y1 - y0);
                    xs.push_back({p.x + 0.5 + t * (q.x - p.x), p.y < q.y ? 1 : -1});
                }
            }
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].second;
                // For crossings with directions +1, +1, -1, -1 the running sum is 1, 2, 1, so
                // WINDING fills all three spans. Otherwise spans 0 and 2 are filled and the middle
                // one stays a hole.
                bool on = winding ? wind != 0 : (i % 2) == 0;
                if (!on) continue;
                // Takes the pixels whose centres lie from one crossing up to, but not including,
                // the next. Crossings at 2.5 and 5.5 give a = 2 and b = 5, so pixels 2, 3 and 4
                // are filled, and adjoining spans do not share a pixel.
                int a = int(std::ceil(xs[i].first - 0.5)),
                    b = int(std::ceil(xs[i + 1].first - 0.5));
                SpanBrush(r, a, b, y, bp, dc->st.rop2);
            }
        }
        // The outline goes on after the fill so that it stays visible. The modulo closes the
        // figure from the last point back to the first.
        PenInfo pen = PenOf(dc);
        for (int i = 0; i < count; ++i)
            RasterLine(r, s[size_t(i)], s[size_t((i + 1) % count)], pen);
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    RECT s = LRectToSurface(dc, left, top, right, bottom);
    if (!dc->raster()) {
        if (!PrinterBegin(dc)) return TRUE;
        // Moves the path half a unit inwards so that a one-unit stroke ends on the rectangle's
        // border: for 10 to 20 the path runs from 10.5 to 19.5 and the stroke covers 10 to 20.
        cairo_rectangle(dc->cr, s.left + 0.5, s.top + 0.5, s.right - s.left - 1,
                        s.bottom - s.top - 1);
        PrinterFillStroke(dc, true, true);
        return TRUE;
    }
    // An empty rectangle counts as drawn.
    if (Empty(s)) return TRUE;
    PenInfo pen = PenOf(dc);
    BrushPaint bp = PaintOf(dc, dc->st.brush);
    int rop = dc->st.rop2;
    RECT inner = s;
    if (pen.null) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        inner.right -= 1;
        inner.bottom -= 1;
    } else {
        // A pen thicker than the shape is capped at half the shorter side, rounded up. A 5 by 4
        // rectangle with pen width 10 gives min(3, 2) = 2, so the frame takes all four rows and no
        // room is left for the brush.
        int w =
            std::min(pen.width, std::min((s.right - s.left + 1) / 2, (s.bottom - s.top + 1) / 2));
        inner = {s.left + w, s.top + w, s.right - w, s.bottom - w};
        Raster r(dc);
        if (!r.ok()) return FALSE;
        for (int y = s.top; y < s.bottom; ++y) {
            // Rows in the top and bottom bands are drawn at full width, the others just at the two
            // sides. The corners thus belong to the bands alone and go through the ROP once.
            if (y < s.top + w || y >= s.bottom - w) {
                SpanColor(r, s.left, s.right, y, pen.color, rop);
            } else {
                SpanColor(r, s.left, s.left + w, y, pen.color, rop);
                SpanColor(r, s.right - w, s.right, y, pen.color, rop);
            }
        }
    }
    if (!bp.null && !Empty(inner)) {
        // Covers the filled interior and not the frame, so a rectangle with a null brush leaves
        // the text inside it alone.
        if (HidesBelow(rop)) CoverArea(dc, inner);
        RasterFillRect(dc, inner, bp, rop);
    }
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    RECT s = LRectToSurface(dc, left, top, right, bottom);
    // w and h are the full width and height of the corner ellipse, so the radii are half of them.
    // Capping them at the size of the rectangle keeps the lower limits of the clamps below from
    // passing the upper ones, which std::clamp requires.
    double rx = std::min(std::abs(w), int(s.right - s.left)) / 2.0;
    double ry = std::min(std::abs(h), int(s.bottom - s.top)) / 2.0;
    if (!dc->raster()) {
        if (!PrinterBegin(dc)) return TRUE;
        cairo_rectangle(dc->cr, s.left, s.top, s.right - s.left, s.bottom - s.top);
        PrinterFillStroke(dc, true, true);
        return TRUE;
    }
    auto inside = [&](int x, int y) {
        if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) return false;
        // Without a radius the shape is a plain rectangle, and the divisions below are not
        // reached.
        if (rx <= 0 || ry <= 0) return true;
        double px = x + 0.5, py = y + 0.5;
        // The nearest point of the inner rectangle spanned by the corner centres. With left 0,
        // right 20 and rx 4, px = 1.5 gives cx = 4 and dx = -0.625, while px = 10.5 gives dx = 0.
        // Both dx and dy are non-zero only in the corners, so just these are rounded.
        double cx = std::clamp(px, s.left + rx, s.right - rx);
        double cy = std::clamp(py, s.top + ry, s.bottom - ry);
        double dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    RasterShape(dc, s, inside, true);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    RECT s = LRectToSurface(dc, left, top, right, bottom);
    EllipseGeom g = GeomOf(s);
    if (!dc->raster()) {
        if (!PrinterBegin(dc) || g.a <= 0 || g.b <= 0) return TRUE;
        // The scaling applies while the unit circle is added to the path. It is undone before
        // stroking, as the pen would otherwise be stretched with the ellipse; the path itself
        // survives the restore.
        cairo_save(dc->cr);
        cairo_translate(dc->cr, g.cx, g.cy);
        cairo_scale(dc->cr, g.a, g.b);
        cairo_arc(dc->cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(dc->cr);
        PrinterFillStroke(dc, true, true);
        return TRUE;
    }
    RasterShape(
        dc, s, [&](int x, int y) { return g.in(x, y); }, true);
    return TRUE;
}

namespace {
enum class ArcKind { Arc, Pie, Chord };

// Shared body of Pie, Arc and Chord. The start and end points are reduced to a counter-clockwise
// sweep around the centre of the box; the printer draws it as a cairo arc, the raster side tests
// pixels against it.
BOOL ArcShape(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye,
              ArcKind kind) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    RECT s = LRectToSurface(dc, left, top, right, bottom);
    EllipseGeom g = GeomOf(s);
    POINT ps = LPToSurface(dc, xs, ys), pe = LPToSurface(dc, xe, ye);
    Sweep sw = SweepOf(g, ps, pe);
    if (!dc->raster()) {
        if (!PrinterBegin(dc) || g.a <= 0 || g.b <= 0) return TRUE;
        cairo_save(dc->cr);
        cairo_translate(dc->cr, g.cx, g.cy);
        cairo_scale(dc->cr, g.a, g.b);
        // cairo's angles run clockwise on the page, ours counter-clockwise.
        if (kind == ArcKind::Pie) cairo_move_to(dc->cr, 0, 0);
        cairo_arc_negative(dc->cr, 0, 0, 1, -sw.start, -(sw.start + sw.span));
        if (kind != ArcKind::Arc) cairo_close_path(dc->cr);
        cairo_restore(dc->cr);
        // An arc is an open line and gets no fill.
        PrinterFillStroke(dc, kind != ArcKind::Arc, true);
        return TRUE;
    }
    // Chord: the side of the line from the start point to the end point (on the ellipse)
    // that the sweep covers.
    double a0 = sw.start, a1 = sw.start + sw.span;
    double sx = g.cx + g.a * std::cos(a0), sy = g.cy - g.b * std::sin(a0);
    double ex = g.cx + g.a * std::cos(a1), ey = g.cy - g.b * std::sin(a1);
    auto inSweep = [&](int x, int y) { return sw.in(AngleOf(x + 0.5 - g.cx, y + 0.5 - g.cy)); };
    auto chordSide = [&](int x, int y) {
        double cross = (ex - sx) * (y + 0.5 - sy) - (ey - sy) * (x + 0.5 - sx);
        return cross <= 0;  // counter-clockwise sweep lies to the left on screen
    };
    if (kind == ArcKind::Arc) {
        Raster r(dc);
        if (!r.ok()) return FALSE;
        PenInfo pen = PenOf(dc);
        if (pen.null) return TRUE;
        for (int y = s.top; y < s.bottom; ++y)
            for (int x = s.left; x < s.right; ++x) {
                // An arc pixel lies in the ellipse, within the sweep, and has a neighbour outside
                // the ellipse. The neighbours are not tested against the sweep, so the two ends of
                // the arc grow no radius lines.
                if (!g.in(x, y) || !inSweep(x, y)) continue;
                if (!g.in(x - 1, y) || !g.in(x + 1, y) || !g.in(x, y - 1) || !g.in(x, y + 1))
                    PlotPixel(r, x, y, pen.color, dc->st.rop2);
            }
        return TRUE;
    }
    if (kind == ArcKind::Pie) {
        // When both points lie in the same direction the sweep is the whole ellipse, and the angle
        // test is dropped. Otherwise the pixels along the two radii have neighbours outside the
        // sweep, so RasterShape outlines them with the pen.
        bool full = sw.span >= 2 * kPi - 1e-9;
        RasterShape(
            dc, s, [&](int x, int y) { return g.in(x, y) && (full || inSweep(x, y)); }, true);
    } else {
        RasterShape(
            dc, s, [&](int x, int y) { return g.in(x, y) && chordSide(x, y); }, true);
    }
    return TRUE;
}
}  // namespace

BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return COLORREF(-1);
    POINT p = LPToSurface(dc, x, y);
    // A monochrome DC stores the reduced colour, and the raster path returns that stored colour,
    // which may differ from c.
    uint32_t px = dc->monochrome() ? MonoOf(ToPixel(c)) : ToPixel(c);
    if (!dc->raster()) {
        if (PrinterBegin(dc)) {
            cairo_rectangle(dc->cr, p.x, p.y, 1, 1);
            CairoSetColor(dc->cr, c);
            cairo_fill(dc->cr);
            cairo_restore(dc->cr);
        }
        return c;
    }
    Raster r(dc);
    if (!r.ok()) return COLORREF(-1);
    CoverArea(dc, {p.x, p.y, p.x + 1, p.y + 1});
    // The colour is copied whatever ROP2 mode the DC has.
    PlotPixel(r, p.x, p.y, px, R2_COPYPEN);
    return FromPixel(px);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !dc->raster()) return COLORREF(-1);
    POINT p = LPToSurface(dc, x, y);
    Pixels px = PixelsOf(dc->surface);
    // Checked before the pixel is read, as the coordinates come from the caller. Points outside
    // the surface and points outside the clip both return COLORREF(-1).
    if (!px.data || p.x < 0 || p.y < 0 || p.x >= px.w || p.y >= px.h) return COLORREF(-1);
    for (const RECT &k : EffectiveClip(dc))
        if (p.x >= k.left && p.x < k.right && p.y >= k.top && p.y < k.bottom)
            return FromPixel(px.row(p.y)[p.x]);
    return COLORREF(-1);
}

// Fills outwards from a point until the border colour or the clip is met, in two passes: the area
// is first marked in seen and then painted.
BOOL FloodFill(HDC hdc, int x, int y, COLORREF border) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !dc->raster()) return FALSE;
    POINT p0 = LPToSurface(dc, x, y);
    Raster r(dc);
    if (!r.ok()) return FALSE;
    uint32_t stop = ToPixel(border);
    BrushPaint bp = PaintOf(dc, dc->st.brush);
    if (bp.null) return FALSE;
    auto visible = [&](int px, int py) {
        for (const RECT &k : r.clip)
            if (px >= k.left && px < k.right && py >= k.top && py < k.bottom) return true;
        return false;
    };
    // A start point that is clipped away or already has the border colour fails without painting.
    // The order matters: the pixel may be read only once the point is known to be visible.
    if (!visible(p0.x, p0.y) || r.px.row(p0.y)[p0.x] == stop) return FALSE;
    std::vector<uint8_t> seen(size_t(r.px.w) * r.px.h, 0);
    // An explicit stack, so a large area does not lead to deep recursion.
    std::vector<POINT> stack{p0};
    while (!stack.empty()) {
        POINT p = stack.back();
        stack.pop_back();
        // Neighbours are pushed without a check and may be at -1 or past the edge, so this must
        // come before the index is computed.
        if (!visible(p.x, p.y)) continue;
        size_t i = size_t(p.y) * r.px.w + p.x;
        // A pixel can be pushed by several of its neighbours; seen lets it spread once and makes
        // the loop end.
        if (seen[i] || r.px.row(p.y)[p.x] == stop) continue;
        seen[i] = 1;
        // Spreads in four directions, not diagonally, so a border whose pixels touch only at their
        // corners still holds the fill in.
        stack.push_back({p.x + 1, p.y});
        stack.push_back({p.x - 1, p.y});
        stack.push_back({p.x, p.y + 1});
        stack.push_back({p.x, p.y - 1});
    }
    // Painting waits until the search is over, because changed pixels could be taken for the
    // border or hide it. No clip test is needed, since only visible pixels were marked.
    for (int py = 0; py < r.px.h; ++py)
        for (int px = 0; px < r.px.w; ++px)
            if (seen[size_t(py) * r.px.w + px]) {
                bool skip;
                uint32_t c = bp.at(px, py, skip);
                if (!skip) r.px.row(py)[px] = c;
            }
    return TRUE;
}

// ---- Block transfers -----------------------------------------------------------------------

namespace {

// A ternary ROP code is a truth table of eight bits, indexed by pattern (4), source (2) and
// destination (1). The source matters if the half with its bit set differs from the other half.
// For 0xCC that compares 0x33 with 0x00, so it is used; for 0x55 it is 0x11 with 0x11, so it is
// not.
bool UsesSource(unsigned code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// The same test for the pattern bit: 0xF0 compares 0x0F with 0x00 and uses the brush, 0xCC
// compares 0x0C with 0x0C and does not.
bool UsesPattern(unsigned code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
bool HidesDest(unsigned code) {
    // Inverting the destination (DSTINVERT, PATINVERT with black) keeps text readable.
    return code != 0x55 && code != 0x5A && code != 0xAA;
}

// Applies a ternary ROP over a surface rectangle; src gives the source pixel for a dest pixel
// (already converted to the destination's colours), or nullptr where the rop needs none.
template <class Src>
void RasterBlt(DC *dc, const RECT &dst, unsigned code, Src src) {
    Raster r(dc);
    if (!r.ok()) return;
    BrushPaint bp = UsesPattern(code) ? PaintOf(dc, dc->st.brush) : BrushPaint{};
    bool mono = dc->monochrome();
    if (HidesDest(code)) CoverArea(dc, dst);
    for (const RECT &k : r.clip) {
        RECT i;
        if (!Intersect(i, k, dst)) continue;
        for (int y = i.top; y < i.bottom; ++y) {
            uint32_t *p = r.px.row(y);
            for (int x = i.left; x < i.right; ++x) {
                uint32_t s = 0;
                // A false result means that there is no source pixel for this place, and the
                // destination stays as it was.
                if (!src(x, y, s)) continue;
                bool skip = false;
                // A null brush counts as black in the ROP.
                uint32_t pat = bp.null ? 0xFF000000u : bp.at(x, y, skip);
                uint32_t v;
                // Frequent codes are worked out in place, the rest go through Rop3. Inverting or
                // XORing clears the top byte of opaque pixels, so it is set again: ~0xFF123456 is
                // 0x00EDCBA9 and becomes 0xFFEDCBA9.
                switch (code) {
                    case 0xCC: v = s; break;
                    case 0xF0: v = pat; break;
                    case 0x55: v = ~p[x] | 0xFF000000u; break;
                    case 0x00: v = 0xFF000000u; break;
                    case 0xFF: v = 0xFFFFFFFFu; break;
                    case 0x66: v = (s ^ p[x]) | 0xFF000000u; break;
                    case 0x88: v = s & p[x]; break;
                    case 0xEE: v = s | p[x]; break;
                    default: v = Rop3(code, pat, s, p[x]);
                }
                // The result is reduced again so that a monochrome surface keeps to its two
                // colours.
                p[x] = mono ? MonoOf(v) : v;
            }
        }
    }
}

// Stands in for the source when the ROP needs none. It returns true, because false would make
// RasterBlt leave the pixel out.
struct NoSource {
    bool operator()(int, int, uint32_t &s) const {
        s = 0;
        return true;
    }
};

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    // The truth table sits in bits 16 to 23 of the ROP value: PATCOPY, 0x00F00021, gives 0xF0.
    unsigned code = (rop >> 16) & 0xFF;
    RECT s = LRectToSurface(dc, x, y, x + w, y + h);
    if (!dc->raster()) {
        if (!PrinterBegin(dc)) return TRUE;
        Brush *b = LookupAs<Brush>(dc->st.brush, Kind::Brush);
        COLORREF c = code == 0x00 ? 0 : code == 0xFF ? RGB(255, 255, 255) : b ? b->lb.lbColor : 0;
        if (code == 0xF0 || code == 0x00 || code == 0xFF) {
            cairo_rectangle(dc->cr, s.left, s.top, s.right - s.left, s.bottom - s.top);
            CairoSetColor(dc->cr, c);
            cairo_fill(dc->cr);
        }
        // Closes the save from PrinterBegin whether or not something was filled.
        cairo_restore(dc->cr);
        return TRUE;
    }
    RasterBlt(dc, s, code, NoSource{});
    return TRUE;
}

BOOL StretchBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs,
                DWORD rop) {
    DC *dst = plat::gdi::GetDC(hdst);
    if (!dst || w == 0 || h == 0) return FALSE;
    unsigned code = (rop >> 16) & 0xFF;
    // Without a source in the ROP the source handle is not looked at, so hsrc may be null.
    if (!UsesSource(code)) return PatBlt(hdst, x, y, w, h, rop);
    DC *src = plat::gdi::GetDC(hsrc);
    if (!src || !src->raster() || ws == 0 || hs == 0) return FALSE;
    Pixels sp = PixelsOf(src->surface);
    if (!sp.data) return FALSE;
    // Mirror when the signs of the two sizes differ.
    bool flipX = (w < 0) != (ws < 0), flipY = (h < 0) != (hs < 0);
    RECT d = LRectToSurface(dst, x, y, x + w, y + h);
    // A negative size extends to the left or upwards: xs = 10 with ws = -4 starts at 6.
    POINT s0 = LPToSurface(src, std::min(xs, xs + ws), std::min(ys, ys + hs));
    int aw = std::abs(w), ah = std::abs(h), aws = std::abs(ws), ahs = std::abs(hs);
    bool srcMono = src->monochrome(), dstMono = dst->monochrome();
    uint32_t fg = ToPixel(dst->st.textColor), bg = ToPixel(dst->st.bkColor);
    uint32_t srcBk = ToPixel(src->st.bkColor) & 0xFFFFFF;
    // Copy the source block first so overlapping blits within one surface work.
    std::vector<uint32_t> block(size_t(aw) * ah);
    std::vector<uint8_t> valid(size_t(aw) * ah, 0);
    for (int j = 0; j < ah; ++j) {
        // Picks the nearest lower source row. Stretching 2 rows to 4 reads 0, 0, 1, 1; shrinking 4
        // to 2 reads 0 and 2. The product is taken in 64 bits so that large sizes do not overflow.
        int sj = int((int64_t(j) * ahs) / ah);
        if (flipY) sj = ahs - 1 - sj;
        int sy = s0.y + sj;
        // Places whose source lies outside the surface keep valid at 0 and are later left
        // untouched in the destination.
        if (sy < 0 || sy >= sp.h) continue;
        for (int i = 0; i < aw; ++i) {
            int si = int((int64_t(i) * aws) / aw);
            if (flipX) si = aws - 1 - si;
            int sx = s0.x + si;
            if (sx < 0 || sx >= sp.w) continue;
            uint32_t v = sp.row(sy)[sx];
            // From monochrome to colour, black becomes the destination's text colour and the rest
            // its background colour. From colour to monochrome, pixels equal to the source's
            // background colour become white and the others black; the top byte is ignored in that
            // comparison.
            if (srcMono && !dstMono)
                v = (v & 0xFFFFFF) ? bg : fg;
            else if (!srcMono && dstMono)
                v = (v & 0xFFFFFF) == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
            block[size_t(j) * aw + i] = v;
            valid[size_t(j) * aw + i] = 1;
        }
    }
    if (!dst->raster()) {
        if (!PrinterBegin(dst)) return TRUE;
        cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, aw, ah);
        Pixels ip = PixelsOf(img);
        for (int j = 0; j < ah; ++j)
            for (int i = 0; i < aw; ++i)
                ip.row(j)[i] = valid[size_t(j) * aw + i] ? block[size_t(j) * aw + i] : 0;
        // cairo has to be told about pixels written directly before it uses the image as a source.
        MarkDirty(img);
        cairo_set_source_surface(dst->cr, img, d.left, d.top);
        cairo_pattern_set_filter(cairo_get_source(dst->cr), CAIRO_FILTER_NEAREST);
        cairo_paint(dst->cr);
        cairo_surface_destroy(img);
        cairo_restore(dst->cr);
        return TRUE;
    }
    RasterBlt(dst, d, code, [&](int px, int py, uint32_t &s) {
        // The index relies on d being aw wide and ah high. RasterBlt asks only for pixels inside
        // d, so neither difference is negative.
        size_t k = size_t(py - d.top) * aw + (px - d.left);
        if (!valid[k]) return false;
        s = block[k];
        return true;
    });
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
    // A zero size succeeds without drawing, a negative one fails. Mirroring is thus left to
    // StretchBlt.
    if (w <= 0 || h <= 0) return w == 0 || h == 0;
    return StretchBlt(dst, x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT *scroll, const RECT *clip, HRGN update,
              RECT *updateRect) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !dc->raster()) return FALSE;
    const std::vector<RECT> &vis = EffectiveClip(dc);
    RECT all = RectsBox(vis);
    RECT src =
        scroll ? LRectToSurface(dc, scroll->left, scroll->top, scroll->right, scroll->bottom) : all;
    // Without a clip rectangle the scrolled area itself is the limit, so pixels pushed out of it
    // are lost.
    RECT lim = clip ? LRectToSurface(dc, clip->left, clip->top, clip->right, clip->bottom) : src;
    std::vector<RECT> limVis = RectsAnd(vis, {lim});
    // Source pixels that are visible, moved: where they land inside the limit is valid.
    std::vector<RECT> moved = RectsAnd(vis, {src});
    for (RECT &r : moved) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    // What remains are the places that are visible, within the limit, and have a visible source
    // pixel.
    std::vector<RECT> dest = RectsAnd(moved, limVis);
    Pixels px = PixelsOf(dc->surface);
    if (px.data && !dest.empty()) {
        RECT box = RectsBox(dest);
        int bw = box.right - box.left, bh = box.bottom - box.top;
        // Source and destination usually overlap, so the pixels are read in full into tmp before
        // the first one is written.
        std::vector<uint32_t> tmp(size_t(bw) * bh);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                // Looks back from the destination to where the pixel came from.
                int sx = box.left + x - dx, sy = box.top + y - dy;
                if (sx >= 0 && sy >= 0 && sx < px.w && sy < px.h)
                    tmp[size_t(y) * bw + x] = px.row(sy)[sx];
            }
        // tmp covers the whole box around dest, but only the rectangles of dest are written back;
        // the gaps between them have no valid source.
        for (const RECT &r : dest)
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(px.row(y) + r.left,
                            &tmp[size_t(y - box.top) * bw + (r.left - box.left)],
                            size_t(r.right - r.left) * 4);
        MarkDirty(dc->surface);
    }
    if (dc->text) dc->text->scroll(src, dx, dy, lim);
    // The visible part of the limit that received no pixels needs repainting. Scrolling an area
    // from 0 to 100 right by 10 fills 10 to 100 and leaves 0 to 10.
    std::vector<RECT> upd = RectsDiff(limVis, dest);
    // Takes the surface offset off again, so that the caller gets the update area in logical
    // coordinates.
    int ox = dc->origin.x + dc->st.viewportOrg.x - dc->st.windowOrg.x;
    int oy = dc->origin.y + dc->st.viewportOrg.y - dc->st.windowOrg.y;
    for (RECT &r : upd) {
        r.left -= ox;
        r.right -= ox;
        r.top -= oy;
        r.bottom -= oy;
    }
    if (updateRect) *updateRect = RectsBox(upd);
    // The region's old contents are replaced. A handle that is not a region is passed over.
    if (Region *rg = LookupAs<Region>(update, Kind::Region)) rg->rects = upd;
    return TRUE;
}

// ---- Rectangle fills (USER drawing helpers) ------------------------------------------------

int FillRect(HDC hdc, const RECT *r, HBRUSH brush) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !r) return 0;
    // A system colour index + 1 is accepted as the brush, as class backgrounds allow.
    RECT s = LRectToSurface(dc, r->left, r->top, r->right, r->bottom);
    // An empty rectangle is reported as success without drawing.
    if (r->right <= r->left || r->bottom <= r->top) return 1;
    if (!dc->raster()) {
        Brush *b = LookupAs<Brush>(brush, Kind::Brush);
        if (!b || !PrinterBegin(dc)) return 1;
        cairo_rectangle(dc->cr, s.left, s.top, s.right - s.left, s.bottom - s.top);
        CairoSetColor(dc->cr, b->lb.lbColor);
        cairo_fill(dc->cr);
        cairo_restore(dc->cr);
        return 1;
    }
    BrushPaint bp = PaintOf(dc, brush);
    if (bp.null) return 1;
    CoverArea(dc, s);
    // The brush is copied whatever ROP2 mode the DC has.
    RasterFillRect(dc, s, bp, R2_COPYPEN);
    return 1;
}

int FrameRect(HDC hdc, const RECT *r, HBRUSH brush) {
    if (!r || r->right <= r->left || r->bottom <= r->top) return 0;
    // Four strips one unit thick, inside the rectangle. They overlap at the corners, which does
    // not show because the colour is copied and not combined.
    RECT edges[4] = {{r->left, r->top, r->right, r->top + 1},
                     {r->left, r->bottom - 1, r->right, r->bottom},
                     {r->left, r->top, r->left + 1, r->bottom},
                     {r->right - 1, r->top, r->right, r->bottom}};
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return 0;
    if (!dc->raster()) {
        for (const RECT &e : edges) FillRect(hdc, &e, brush);
        return 1;
    }
    BrushPaint bp = PaintOf(dc, brush);
    // Resolves the brush once for the four strips and goes past FillRect, so CoverArea is not
    // called for the frame.
    for (const RECT &e : edges)
        RasterFillRect(dc, LRectToSurface(dc, e.left, e.top, e.right, e.bottom), bp, R2_COPYPEN);
    return 1;
}

void InvertRect(HDC hdc, const RECT *r) {
    // Inverting twice restores the pixels, and DSTINVERT is one of the codes for which RasterBlt
    // leaves the text layer alone.
    if (r) PatBlt(hdc, r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}

void DrawFocusRect(HDC hdc, const RECT *r) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !r || !dc->raster()) return;
    RECT s = LRectToSurface(dc, r->left, r->top, r->right, r->bottom);
    if (Empty(s)) return;
    Raster ras(dc);
    if (!ras.ok()) return;
    // Every other pixel of the frame (a checkerboard along it) inverted: drawing it twice
    // removes it.
    auto dot = [&](int x, int y) {
        // The pattern follows the surface coordinates and not the corner of the rectangle, so a
        // second call with the same rectangle hits the same pixels.
        if (((x + y) & 1) == 0) PlotPixel(ras, x, y, 0xFFFFFFFFu, R2_XORPEN);
    };
    for (int x = s.left; x < s.right; ++x) {
        dot(x, s.top);
        // For a frame one pixel high the top and bottom rows are the same; a second XOR would wipe
        // out the first.
        if (s.bottom - 1 > s.top) dot(x, s.bottom - 1);
    }
    // Starts below the top row and ends above the bottom one, as the corners were already handled
    // there. The test for the right side does the same for a frame one pixel wide.
    for (int y = s.top + 1; y < s.bottom - 1; ++y) {
        dot(s.left, y);
        if (s.right - 1 > s.left) dot(s.right - 1, y);
    }
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    Region *r = LookupAs<Region>(rgn, Kind::Region);
    if (!r) return FALSE;
    // The region's rectangles are taken as logical coordinates, since FillRect converts them.
    for (const RECT &q : r->rects) FillRect(hdc, &q, brush);
    return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
    Region *r = LookupAs<Region>(rgn, Kind::Region);
    if (!r) return FALSE;
    // The rectangles must not overlap, because an area inverted twice would return to its old
    // look.
    for (const RECT &q : r->rects) InvertRect(hdc, &q);
    return TRUE;
}
