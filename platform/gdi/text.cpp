// Text: TextOut and its relatives, extents, DrawText's layout, and the per-window text layer
// that remembers what strings are visible where.
#include <algorithm>
#include <cstring>

#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepages.h"

namespace plat {

// ---- The text layer ------------------------------------------------------------------------

namespace {
// Measures and draws byte strings in a DC's font, and keeps the record of which strings are
// visible in a window. Drawing comes down to DrawRun, which aligns one run, paints background and
// glyphs into the pixels or, for a DC that is not raster, through cairo, and on the pixel path
// enters the string in the TextLayer. TabbedRun cuts a line at its tabs and DrawText breaks text
// into lines, each handing the pieces on to DrawRun. RunWidth supplies the widths for measuring
// and for drawing, so the two agree.
bool Overlaps(const RECT &a, const RECT &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Inside(const RECT &in, const RECT &out) {
    return in.left >= out.left && in.right <= out.right && in.top >= out.top &&
           in.bottom <= out.bottom;
}
}  // namespace

// Erasing first means that text redrawn in place replaces its old entry instead of doubling it.
void TextLayer::add(const RECT &bounds, std::string utf8) {
    erase(bounds);
    entries_.push_back({bounds, std::move(utf8)});
}

void TextLayer::erase(const RECT &r) {
    // An empty r must stop here, because Overlaps would still match it inside an entry: {5,5,5,5}
    // against {0,0,10,10} passes all four tests.
    if (r.right <= r.left || r.bottom <= r.top) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const DrawnString &e) { return Overlaps(e.bounds, r); }),
                   entries_.end());
}

// An entry wholly inside area moves, one torn by the move is dropped, and others stay unless moved
// pixels land on them. With area and clip both {0,0,100,100} and dy = -16, an entry on rows 16 to
// 32 moves to 0 to 16, while one on rows 0 to 16 would start at -16 and is dropped.
void TextLayer::scroll(const RECT &area, int dx, int dy, const RECT &clip) {
    RECT dest{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
    RECT landed{std::max(dest.left, clip.left), std::max(dest.top, clip.top),
                std::min(dest.right, clip.right), std::min(dest.bottom, clip.bottom)};
    std::vector<DrawnString> kept;
    for (DrawnString &e : entries_) {
        if (Inside(e.bounds, area)) {
            RECT m{e.bounds.left + dx, e.bounds.top + dy, e.bounds.right + dx,
                   e.bounds.bottom + dy};
            if (Inside(m, clip)) kept.push_back({m, std::move(e.utf8)});
        } else if (Overlaps(e.bounds, area) && Overlaps(e.bounds, clip)) {
            // Partly moved: its pixels are torn apart, so it is no longer one string.
        } else if (!Overlaps(e.bounds, landed)) {
            kept.push_back(std::move(e));
        }
    }
    entries_.swap(kept);
}

void TextLayer::clear() { entries_.clear(); }

std::vector<DrawnString> TextLayer::sorted() const {
    std::vector<DrawnString> v = entries_;
    // Stable, so strings with the same top and left keep their order in entries_.
    std::stable_sort(v.begin(), v.end(), [](const DrawnString &a, const DrawnString &b) {
        if (a.bounds.top != b.bounds.top) return a.bounds.top < b.bounds.top;
        return a.bounds.left < b.bounds.left;
    });
    return v;
}

std::string FontBytesToUtf8(HFONT font, const char *text, int count) {
    std::string out;
    if (!text || count <= 0) return out;
    gdi::Font *f = gdi::LookupAs<gdi::Font>(font, gdi::Kind::Font);
    bool oem = false;
    if (f) oem = gdi::Realise(f, false)->oem;
    for (int i = 0; i < count; ++i) {
        uint8_t b = uint8_t(text[i]);
        AppendUtf8(out, oem ? Cp437ToUnicode(b) : Cp1252ToUnicode(b));
    }
    return out;
}

}  // namespace plat

using namespace plat::gdi;

namespace {

std::string BytesToUtf8(const FontInstance &fi, const char *s, int n) {
    std::string out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) plat::AppendUtf8(out, fi.CodePoint(uint8_t(s[i])));
    return out;
}

int RunWidth(DC *dc, FontInstance &fi, const char *s, int n, const int *dx) {
    int w = 0;
    // A dx entry replaces both the advance and charExtra. The overhang counts once for the whole
    // run: advances 7 and 5 with charExtra 1 and overhang 1 give 8 + 6 + 1 = 15.
    for (int i = 0; i < n; ++i) w += dx ? dx[i] : fi.Advance(uint8_t(s[i])) + dc->st.charExtra;
    return w + (n > 0 ? fi.overhang : 0);
}

void FillSurfaceRect(DC *dc, const RECT &r, const std::vector<RECT> &clip, uint32_t c) {
    Pixels px = PixelsOf(dc->surface);
    if (!px.data) return;
    for (const RECT &k : clip) {
        RECT i;
        // Each clip rectangle is cut against r separately. Nothing here checks the surface's size,
        // so the clip must already lie within it.
        if (!Intersect(i, k, r)) continue;
        for (int y = i.top; y < i.bottom; ++y)
            FillPixels(px.row(y) + i.left, size_t(i.right - i.left), c);
    }
}

// Blits glyph masks: the hot path of every text repaint.
void BlitGlyphs(DC *dc, FontInstance &fi, int x, int y, const char *s, int n, const int *dx,
                const std::vector<RECT> &clip, uint32_t fg) {
    Pixels px = PixelsOf(dc->surface);
    if (!px.data) return;
    int pen = x;
    for (int i = 0; i < n; ++i) {
        const Glyph &g = fi.GlyphOf(uint8_t(s[i]));
        int gx = pen + g.left, gy = y + g.top;
        for (const RECT &k : clip) {
            int x0 = std::max(gx, int(k.left)), x1 = std::min(gx + g.w, int(k.right));
            int y0 = std::max(gy, int(k.top)), y1 = std::min(gy + g.h, int(k.bottom));
            for (int yy = y0; yy < y1; ++yy) {
                // Masks hold one byte per pixel, g.w bytes to a row. A nonzero byte paints the
                // full text colour, with no blending.
                const uint8_t *m = g.bits.data() + size_t(yy - gy) * g.w;
                uint32_t *p = px.row(yy);
                for (int xx = x0; xx < x1; ++xx)
                    if (m[xx - gx]) p[xx] = fg;
            }
        }
        // The pen moves on even when the glyph was clipped away, so later ones keep their places.
        pen += dx ? dx[i] : g.advance + dc->st.charExtra;
    }
}

void PrinterGlyphs(DC *dc, FontInstance &fi, int x, int y, const char *s, int n, const int *dx,
                   COLORREF fg) {
    if (!fi.cairoFace) return;
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(size_t(n));
    double pen = x;
    for (int i = 0; i < n; ++i) {
        const Glyph &g = fi.GlyphOf(uint8_t(s[i]));
        // Cairo places a glyph by its baseline, while y is the cell's top: y 100 with ascent 12
        // puts the glyphs at 112.
        glyphs.push_back({g.index, pen, double(y + fi.ascent)});
        pen += dx ? dx[i] : g.advance + dc->st.charExtra;
    }
    cairo_set_font_face(dc->cr, fi.cairoFace);
    cairo_set_font_size(dc->cr, fi.pixelSize);
    CairoSetColor(dc->cr, fg);
    cairo_show_glyphs(dc->cr, glyphs.data(), int(glyphs.size()));
}

// Draws one run of text at a logical position with the DC's alignment; returns its width.
// The text layer gets the string unless `layer` is false.
int DrawRun(DC *dc, int x, int y, UINT options, const RECT *lr, const char *s, int n, const int *dx,
            bool layer = true) {
    auto fip = DCFont(dc);
    FontInstance &fi = *fip;
    UINT align = dc->st.textAlign;
    if (align & TA_UPDATECP) {
        x = dc->st.pos.x;
        y = dc->st.pos.y;
    }
    int width = RunWidth(dc, fi, s, n, dx);
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the wider value
    // is compared in full and first. A plain bit test would take right-aligned text for centred.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - fi.ascent;
    else if (align & TA_BOTTOM)
        top = y - fi.height;
    // The position moves before clipping, so text that ends up invisible still advances it.
    // Left-aligned text moves it right by width, right-aligned text moves it left, and centred
    // text leaves it alone.
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_CENTER) {
        } else if (align & TA_RIGHT)
            dc->st.pos.x = x - width;
        else
            dc->st.pos.x = x + width;
    }
    POINT o = LPToSurface(dc, left, top);
    RECT cell{o.x, o.y, o.x + width, o.y + fi.height};
    RECT opaque{0, 0, 0, 0}, cliprect{0, 0, 0, 0};
    bool haveRect = lr && (options & (ETO_OPAQUE | ETO_CLIPPED));
    if (haveRect) opaque = cliprect = LRectToSurface(dc, lr->left, lr->top, lr->right, lr->bottom);
    // ETO_CLIPPED narrows the clip for this run alone; the DC's own clip stays as it was.
    std::vector<RECT> clip = EffectiveClip(dc);
    if (haveRect && (options & ETO_CLIPPED)) clip = RectsAnd(clip, {cliprect});
    COLORREF fgc = dc->st.textColor, bgc = dc->st.bkColor;
    if (!dc->raster()) {
        if (!PrinterDrawing(dc)) return width;
        cairo_save(dc->cr);
        ApplyCairoClip(dc);
        if (options & ETO_OPAQUE && lr) {
            cairo_rectangle(dc->cr, opaque.left, opaque.top, opaque.right - opaque.left,
                            opaque.bottom - opaque.top);
            CairoSetColor(dc->cr, bgc);
            cairo_fill(dc->cr);
        }
        if (haveRect && (options & ETO_CLIPPED)) {
            cairo_rectangle(dc->cr, cliprect.left, cliprect.top, cliprect.right - cliprect.left,
                            cliprect.bottom - cliprect.top);
            cairo_clip(dc->cr);
        }
        if (dc->st.bkMode == OPAQUE) {
            cairo_rectangle(dc->cr, cell.left, cell.top, width, fi.height);
            CairoSetColor(dc->cr, bgc);
            cairo_fill(dc->cr);
        }
        PrinterGlyphs(dc, fi, o.x, o.y, s, n, dx, fgc);
        cairo_restore(dc->cr);
        return width;
    }
    bool mono = dc->monochrome();
    uint32_t fg = ToPixel(fgc), bg = ToPixel(bgc);
    if (mono) {
        fg = MonoOf(fg);
        bg = MonoOf(bg);
    }
    if ((options & ETO_OPAQUE) && lr) {
        CoverArea(dc, opaque);
        FillSurfaceRect(dc, opaque, EffectiveClip(dc), bg);
    }
    // bkMode fills the cell behind the text, while ETO_OPAQUE above fills the caller's rectangle.
    // Both have to come before the glyphs or they would cover them.
    if (dc->st.bkMode == OPAQUE) FillSurfaceRect(dc, cell, clip, bg);
    BlitGlyphs(dc, fi, o.x, o.y, s, n, dx, clip, fg);
    if (fi.underline || fi.strikeOut) {
        int uy = o.y + fi.ascent + 1;
        if (fi.underline) FillSurfaceRect(dc, {cell.left, uy, cell.right, uy + 1}, clip, fg);
        // With ascent 12, height 16 and intLeading 3, the line sits (16 - 3) / 3 = 4 rows above
        // the baseline, on row 8 of the cell.
        int sy = o.y + fi.ascent - std::max(1, (fi.height - fi.intLeading) / 3);
        if (fi.strikeOut) FillSurfaceRect(dc, {cell.left, sy, cell.right, sy + 1}, clip, fg);
    }
    MarkDirty(dc->surface);
    // An empty run adds no entry. The whole string is recorded as soon as one clip rectangle
    // touches its cell, even if part of it is cut off.
    if (layer && dc->text && n > 0) {
        bool seen = false;
        for (const RECT &k : clip) {
            RECT i;
            if (Intersect(i, k, cell)) seen = true;
        }
        if (seen)
            dc->text->add(cell, BytesToUtf8(fi, s, n));
        else if (dc->st.bkMode == OPAQUE)
            CoverArea(dc, cell);
    }
    return width;
}

int TabStop(int pos, int origin, int nTabs, const int *tabs, int defaultStep) {
    int rel = pos - origin;
    if (nTabs <= 0 || !tabs) {
        // A step of at least 1 keeps the division from failing on zero. A position already on a
        // stop goes to the next one: with origin 0 and step 32, 64 gives (64 / 32 + 1) * 32 = 96.
        int step = std::max(1, defaultStep);
        return origin + (rel / step + 1) * step;
    }
    if (nTabs == 1) {
        int step = std::max(1, tabs[0]);
        return origin + (rel / step + 1) * step;
    }
    // Takes the first stop beyond the position, so the stops must be in ascending order: with 40,
    // 100, 150 and rel 100 the answer is 150.
    for (int i = 0; i < nTabs; ++i)
        if (tabs[i] > rel) return origin + tabs[i];
    return -1;  // past the last stop
}

// Lays out or draws a line with tabs expanded; returns its width.
int TabbedRun(DC *dc, int x, int y, const char *s, int n, int nTabs, const int *tabs, int origin,
              bool draw) {
    auto fi = DCFont(dc);
    int pen = x;
    int start = 0;
    int defaultStep = 8 * fi->aveWidth;
    UINT saved = dc->st.textAlign;
    // TA_CENTER covers the right-align bit too, so pieces are drawn left-aligned at the pen, and
    // the current position is neither used nor moved. Vertical alignment stays as the caller set
    // it.
    dc->st.textAlign = saved & ~(TA_UPDATECP | TA_CENTER);
    // Running on to i == n lets the end of the text close the last piece as a tab would.
    for (int i = 0; i <= n; ++i) {
        if (i < n && s[i] != '\t') continue;
        int len = i - start;
        int w = RunWidth(dc, *fi, s + start, len, nullptr);
        if (draw && len > 0) DrawRun(dc, pen, y, 0, nullptr, s + start, len, nullptr);
        pen += w;
        if (i < n) {
            int next = TabStop(pen, origin, nTabs, tabs, defaultStep);
            if (next < 0) next = pen + fi->Advance(' ');
            if (draw && dc->st.bkMode == OPAQUE && next > pen) {
                // The gap a tab leaves is background too.
                RECT g{pen, y, next, y + fi->height};
                UINT oldAlign = dc->st.textAlign;
                dc->st.textAlign = 0;
                // The empty string draws no glyphs, so the call just fills g with the background
                // colour.
                DrawRun(dc, pen, y, ETO_OPAQUE, &g, "", 0, nullptr, false);
                dc->st.textAlign = oldAlign;
            }
            pen = std::max(pen, next);
        }
        start = i + 1;
    }
    dc->st.textAlign = saved;
    return pen - x;
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !text || count < 0) return FALSE;
    DrawRun(dc, x, y, 0, nullptr, text, count, nullptr);
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT *r, LPCSTR text, UINT count,
                const int *dx) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    if (!text) count = 0;
    // The count is capped at 1,048,576 before it becomes an int, so a huge UINT cannot turn
    // negative. Null text counts as zero characters, which still lets ETO_OPAQUE fill r.
    DrawRun(dc, x, y, options, r, text ? text : "", int(std::min<UINT>(count, 1 << 20)), dx);
    return TRUE;
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int nTabs, const int *tabs,
                   int origin) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !text || count < 0) return 0;
    int w = TabbedRun(dc, x, y, text, count, nTabs, tabs, origin, true);
    // The width goes in the low word and the height in the high word, so each is cut to 16 bits.
    return LONG(MAKELONG(w, DCFont(dc)->height));
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int nTabs, const int *tabs) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !text || count < 0) return 0;
    int w = TabbedRun(dc, 0, 0, text, count, nTabs, tabs, 0, false);
    return MAKELONG(w, DCFont(dc)->height);
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE *size) {
    DC *dc = plat::gdi::GetDC(hdc);
    // Null text is accepted with a count of 0, because RunWidth then reads no bytes; the size is 0
    // by the font's height.
    if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
    auto fi = DCFont(dc);
    size->cx = RunWidth(dc, *fi, text, count, nullptr);
    size->cy = fi->height;
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    SIZE s{0, 0};
    if (!GetTextExtentPoint(hdc, text, count, &s)) return 0;
    return MAKELONG(s.cx, s.cy);
}

// ---- DrawText ------------------------------------------------------------------------------

namespace {

struct Line {
    std::string text;   // prefix characters removed, tabs kept
    int prefixAt = -1;  // index of the underlined character
};

// Removes '&' prefixes: "&&" is an ampersand, "&x" underlines x.
Line StripPrefix(const std::string &s, bool noPrefix) {
    // "Save &As" gives "Save As" with prefixAt 5, and "A&&B" gives "A&B" with -1. Of several
    // prefixes the first one keeps the underline.
    Line l;
    if (noPrefix) {
        l.text = s;
        return l;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&' && l.prefixAt < 0) l.prefixAt = int(l.text.size());
        } else if (s[i] == '&') {
            continue;
        }
        l.text += s[i];
    }
    return l;
}

}  // namespace

// Splits the text into lines, measures them, then either sizes r for DT_CALCRECT without drawing
// or draws line by line. Returns the height of the lines, or 0 when the DC, text or r is missing.
int DrawText(HDC hdc, LPCSTR text, int count, RECT *r, UINT format) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc || !text || !r) return 0;
    if (count < 0) count = int(std::strlen(text));
    auto fi = DCFont(dc);
    bool single = format & DT_SINGLELINE;
    bool wrap = (format & DT_WORDBREAK) && !single;
    bool tabs = format & DT_EXPANDTABS;
    int tabChars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
    if (tabChars <= 0) tabChars = 8;
    int tabStep = tabChars * fi->aveWidth;
    int lineH = fi->height + ((format & DT_EXTERNALLEADING) ? fi->extLeading : 0);
    int maxW = r->right - r->left;
    UINT flagsNoTabStop = format & DT_TABSTOP ? format & 0xFF : format;
    (void)flagsNoTabStop;

    auto widthOf = [&](const std::string &s) {
        // The one stop repeats, and measuring here and drawing below both count it from the line's
        // own start, so the widths match.
        if (tabs) return TabbedRun(dc, 0, 0, s.data(), int(s.size()), 1, &tabStep, 0, false);
        return RunWidth(dc, *fi, s.data(), int(s.size()), nullptr);
    };
    auto measure = [&](const std::string &raw) {
        return widthOf(StripPrefix(raw, format & DT_NOPREFIX).text);
    };

    // Split into paragraphs at line breaks, then wrap words.
    std::vector<std::string> lines;
    std::string cur;
    std::string all(text, size_t(count));
    std::vector<std::string> paras;
    if (single) {
        paras.push_back(all);
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == '\n' || all[i] == '\r') {
                paras.push_back(all.substr(start, i - start));
                if (i < all.size() && all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
        // A break at the very end starts no further line: "a\r\n" splits into "a" and "", and the
        // empty one is taken off.
        if (!all.empty() && (all.back() == '\n' || all.back() == '\r')) paras.pop_back();
    }
    for (const std::string &p : paras) {
        if (!wrap) {
            lines.push_back(p);
            continue;
        }
        std::string line;
        size_t i = 0;
        while (i < p.size()) {
            size_t j = i;
            while (j < p.size() && p[j] != ' ' && p[j] != '\t') ++j;
            size_t k = j;
            while (k < p.size() && (p[k] == ' ' || p[k] == '\t')) ++k;
            std::string word = p.substr(i, j - i);
            // The spaces after the word are left out of the trial, so a line does not wrap merely
            // because its trailing blanks run over.
            std::string trial = line + word;
            if (!line.empty() && measure(trial) > maxW) {
                while (!line.empty() && line.back() == ' ') line.pop_back();
                lines.push_back(line);
                line.clear();
                trial = word;
            }
            // A single word wider than the rectangle breaks between characters.
            while (line.empty() && trial.size() > 1 && measure(trial) > maxW) {
                // At least one character goes on each line, so the loop ends even when r is
                // narrower than a character. With 8-pixel characters, no overhang and maxW 30,
                // "abcdefgh" becomes "abc", "def" and "gh".
                size_t fit = 1;
                while (fit < trial.size() && measure(trial.substr(0, fit + 1)) <= maxW) ++fit;
                lines.push_back(trial.substr(0, fit));
                trial = trial.substr(fit);
            }
            line = trial + p.substr(j, k - j);
            i = k;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // An empty paragraph skips the loop above and still adds its blank line here.
        lines.push_back(line);
    }
    if (lines.empty()) lines.push_back("");

    int total = lineH * int(lines.size());
    int widest = 0;
    for (const std::string &l : lines) widest = std::max(widest, measure(l));
    if (format & DT_CALCRECT) {
        // Wrapped text that fits keeps the caller's width. In a rectangle 100 wide with a widest
        // line of 80, r->right moves to left + 80 without wrapping and stays put with it.
        if (single || !wrap || widest > maxW) r->right = r->left + widest;
        r->bottom = r->top + (single ? fi->height : total);
        return single ? fi->height : total;
    }
    int y = r->top;
    // Vertical placement applies to a single line alone: with r from 10 to 40 and a font height of
    // 16, DT_VCENTER gives 10 + (30 - 16) / 2 = 17.
    if (single) {
        if (format & DT_VCENTER)
            y = r->top + (r->bottom - r->top - fi->height) / 2;
        else if (format & DT_BOTTOM)
            y = r->bottom - fi->height;
    }
    UINT saved = dc->st.textAlign;
    // DrawRun must take x and y as the top left corner, so the caller's alignment is set aside
    // until the end.
    dc->st.textAlign = 0;
    UINT opts = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const std::string &raw : lines) {
        Line l = StripPrefix(raw, format & DT_NOPREFIX);
        int w = widthOf(l.text);
        int x = r->left;
        if (format & DT_CENTER)
            x = r->left + (maxW - w) / 2;
        else if (format & DT_RIGHT)
            x = r->right - w;
        if (tabs) {
            std::vector<RECT> savedClip = dc->st.clip;
            bool had = dc->st.hasClip;
            // TabbedRun hands no clipping rectangle to DrawRun for the text, so r goes into the
            // DC's own clip for the call and the saved clip is put back afterwards.
            if (opts) IntersectClipRect(hdc, r->left, r->top, r->right, r->bottom);
            TabbedRun(dc, x, y, l.text.data(), int(l.text.size()), 1, &tabStep, x, true);
            dc->st.clip = savedClip;
            dc->st.hasClip = had;
            InvalidateClip(dc);
        } else {
            DrawRun(dc, x, y, opts, r, l.text.data(), int(l.text.size()), nullptr);
        }
        if (l.prefixAt >= 0) {
            // RunWidth adds the overhang to a run that is not empty, so it is taken off again to
            // reach the character itself. Five characters of 8 with overhang 1 measure 41, and the
            // underline starts at x + 40.
            int ux = x + RunWidth(dc, *fi, l.text.data(), l.prefixAt, nullptr) -
                     (l.prefixAt ? fi->overhang : 0);
            int uw = fi->Advance(uint8_t(l.text[size_t(l.prefixAt)]));
            int uy = y + fi->ascent + 1;
            if (dc->raster()) {
                RECT ur = LRectToSurface(dc, ux, uy, ux + uw, uy + 1);
                std::vector<RECT> clip = EffectiveClip(dc);
                if (opts)
                    clip =
                        RectsAnd(clip, {LRectToSurface(dc, r->left, r->top, r->right, r->bottom)});
                uint32_t fg = ToPixel(dc->st.textColor);
                FillSurfaceRect(dc, ur, clip, dc->monochrome() ? MonoOf(fg) : fg);
                MarkDirty(dc->surface);
            }
        }
        y += lineH;
    }
    dc->st.textAlign = saved;
    return single ? fi->height : total;
}

BOOL GrayString(HDC hdc, HBRUSH brush, FARPROC proc, LPARAM data, int count, int x, int y, int w,
                int h) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return FALSE;
    // Grey text is drawn in the grey the display shows for disabled text.
    COLORREF old = SetTextColor(hdc, RGB(128, 128, 128));
    // Transparent, so the text's background is not filled; mode and colour are put back before
    // returning.
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    BOOL ok = TRUE;
    // With a callback, data is its argument and its result is returned. Without one, data is the
    // address of the string, measured by strlen when count is not positive.
    if (proc) {
        auto fn = reinterpret_cast<BOOL (*)(HDC, LPARAM, int)>(proc);
        ok = fn(hdc, data, count);
    } else {
        const char *s = reinterpret_cast<const char *>(data);
        if (s) TextOut(hdc, x, y, s, count > 0 ? count : int(std::strlen(s)));
    }
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, old);
    return ok;
}
