// The status line and the position pie of the current view, drawn with the stock OEM fixed
// font below the horizontal scroll bar.
#include "viewer/status_line.h"

#include <cstdio>
#include <cstring>
#include "viewer/wrap_lines.h"

namespace {

// Width callback for ComposeFileText. The context is a pointer to an HDC, not the HDC itself, and
// the width is that of the font selected in it, so DrawStatusLine selects the status font before
// composing.
int MeasureDC(LPCSTR text, int count, void *context) {
    return LOWORD(GetTextExtent(*(HDC *)context, text, count));
}

bool HasArea(const RECT &r) { return r.right > r.left && r.bottom > r.top; }

// Draws at natural size in the top left corner when the bitmap fits. If either dimension is too
// small, both are scaled to the rectangle: a 16x16 bitmap in a 10x20 area becomes narrower and
// taller.
void DrawBitmapIn(HDC dc, HBITMAP bmp, const RECT &r) {
    if (!bmp || !HasArea(r)) return;
    BITMAP info{};
    if (!GetObject(bmp, sizeof info, &info)) return;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return;
    HGDIOBJ old = SelectObject(mem, bmp);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w < info.bmWidth || h < info.bmHeight)
        StretchBlt(dc, r.left, r.top, w, h, mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    else
        BitBlt(dc, r.left, r.top, info.bmWidth, info.bmHeight, mem, 0, 0, SRCCOPY);
    // The bitmap leaves the memory DC before the DC goes, since a bitmap can be selected into only
    // one DC at a time and is drawn again on later paints.
    SelectObject(mem, old);
    DeleteDC(mem);
}

HFONT StatusFont() {
    return g_app.systemFixedFont ? g_app.systemFixedFont : (HFONT)GetStockObject(OEM_FIXED_FONT);
}

}  // namespace

void GroupNumber(int64_t value, LPSTR out, int size) {
    char digits[32];
    bool negative = value < 0;
    // Adding 1 before negating keeps the most negative value from overflowing: -5 gives 4, then 5.
    uint64_t v = negative ? (uint64_t)(-(value + 1)) + 1 : (uint64_t)value;
    int n = snprintf(digits, sizeof digits, "%llu", (unsigned long long)v);
    char buf[48];
    int k = 0;
    if (negative) buf[k++] = '-';
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one with 6
        // left and one with 3 left, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) buf[k++] = ',';
        buf[k++] = digits[i];
    }
    buf[k] = 0;
    lstrcpyn(out, buf, size);
}

// Joins size, date and attributes for as long as the whole text measures no wider than room. The
// first piece that does not fit ends the line, so attributes never appear without the date before
// them. Returns the length of the text in out.
int ComposeFileText(int64_t size, LPCSTR dateText, LPCSTR attrText, int room, MeasureText measure,
                    void *context, LPSTR out, int outSize) {
    char pieces[3][64];
    char grouped[40];
    GroupNumber(size, grouped, sizeof grouped);
    snprintf(pieces[0], sizeof pieces[0], "Size:%s", grouped);
    snprintf(pieces[1], sizeof pieces[1], " %s", dateText ? dateText : "");
    snprintf(pieces[2], sizeof pieces[2], " Attr:%s", attrText ? attrText : "");
    char text[200] = "";
    int len = 0;
    for (const char *piece : pieces) {
        char trial[200];
        snprintf(trial, sizeof trial, "%s%s", text, piece);
        int n = (int)strlen(trial);
        if (measure(trial, n, context) > room) break;
        memcpy(text, trial, (size_t)n + 1);
        len = n;
    }
    lstrcpyn(out, text, outSize);
    // Matches what lstrcpyn kept: 30 characters into a buffer of 20 count as 19.
    return len < outSize ? len : outSize - 1;
}

// The part of the file on the page, as percentages of its bytes rather than its lines. With 2000
// bytes, a top line at offset 500 and the line below the page at 1000, the result is 25 and 50.
void PiePercents(int *topPercent, int *bottomPercent) {
    int64_t size = g_file.fileSize;
    // An empty file would otherwise divide by zero below.
    if (size <= 0) {
        *topPercent = *bottomPercent = 0;
        return;
    }
    int64_t top = LineOffset(g_file.topLine);
    LONG below = g_file.topLine + g_fb.pageLines;
    // Wrapped rows: the line below the page's last row.
    if (WrapActive() && g_page.rowCount > 0) below = RowLine(g_page.rowCount - 1) + 1;
    int64_t bottom;
    if (WrapActive() && g_page.reachesEnd)
        bottom = size;
    else if (g_fb.eofReached && below >= g_fb.lastLine)
        bottom = size;
    else
        bottom = LineOffset(below);
    int64_t t = top * 100 / size, b = bottom * 100 / size;
    *topPercent = (int)(t > 100 ? 100 : t < 0 ? 0 : t);
    *bottomPercent = (int)(b > 100 ? 100 : b < 0 ? 0 : b);
}

// Gives a point relative to the centre, y downwards, in 1/128 pixel, going clockwise around the
// square. For 25 percent of side 100, s is 12800 and d is 12800, which lies on the right edge at
// (6400, 0). Equal steps are equal lengths of edge, not equal angles.
POINT PieEdgePoint(int percent, int side) {
    // The perimeter is walked in 100 steps of 1/25 of the side from the top centre.
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    const int64_t s = (int64_t)side * 128;  // side in 1/128 pixel
    const int64_t half = s / 2;
    int64_t d = (int64_t)percent * s / 25;  // distance along the edge from the top centre
    POINT p;
    if (d <= half) {
        p = {(int)d, (int)-half};
    } else if (d <= half + s) {
        p = {(int)half, (int)(-half + (d - half))};
    } else if (d <= half + 2 * s) {
        p = {(int)(half - (d - half - s)), (int)half};
    } else if (d <= half + 3 * s) {
        p = {(int)-half, (int)(half - (d - half - 2 * s))};
    } else {
        p = {(int)(-half + (d - half - 3 * s)), (int)-half};
    }
    return p;
}

void DrawPositionPie(HDC dc, BOOL force) {
    const RECT &r = g_view.layout.pie;
    int top, bottom;
    PiePercents(&top, &bottom);
    // Compared before the new percentage is stored, and ahead of both early returns, so the thumb
    // follows even when no pie is drawn. While the user drags the thumb it is left alone.
    if (top != g_view.lastTopPercent && !g_view.thumbDragging && g_view.bars.vScroll)
        SetScrollPos(g_view.bars.vScroll, SB_CTL, top, TRUE);
    if (!force && top == g_view.lastTopPercent && bottom == g_view.lastBottomPercent) return;
    g_view.lastTopPercent = top;
    g_view.lastBottomPercent = bottom;
    if (!HasArea(r)) return;
    int side = r.right - r.left;
    if (r.bottom - r.top < side) side = r.bottom - r.top;
    RECT sq = {r.left, r.top, r.left + side, r.top + side};
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    FillRect(dc, &sq, white);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, white);
    Ellipse(dc, sq.left, sq.top, sq.right, sq.bottom);
    // A thin slice is widened so that it stays visible.
    if (top == bottom) {
        // Near the end the slice grows backwards to stay within 100: 99 to 99 becomes 97 to 99,
        // while 40 to 40 becomes 40 to 42. Only the locals change; the stored percentages stay
        // exact.
        if (bottom >= 98)
            top -= 2;
        else
            bottom += 2;
    } else if (bottom - top == 1) {
        if (bottom >= 99)
            top -= 1;
        else
            bottom += 1;
    }
    // Pie runs counterclockwise from its first radial to its second, so the bottom percentage
    // comes first to fill the clockwise slice from top to bottom.
    POINT a = PieEdgePoint(bottom, side), b = PieEdgePoint(top, side);
    // The points lie 128 times farther out along the same rays: only their direction counts.
    int cx = (sq.left + sq.right) / 2, cy = (sq.top + sq.bottom) / 2;
    HBRUSH blue = g_app.blueBrush ? g_app.blueBrush : CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, blue);
    if (bottom - top < 100)
        Pie(dc, sq.left, sq.top, sq.right, sq.bottom, cx + a.x, cy + a.y, cx + b.x, cy + b.y);
    else
        Ellipse(dc, sq.left, sq.top, sq.right, sq.bottom);
    // The brush must be out of the DC before it can be deleted; only one created here is deleted,
    // not the shared one.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (blue != g_app.blueBrush) DeleteObject(blue);
}

void DrawStatusLine(HDC dc, BOOL force) {
    const ViewLayout &l = g_view.layout;
    HGDIOBJ oldFont = SelectObject(dc, StatusFont());
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    int oldMode = SetBkMode(dc, OPAQUE);
    RECT band = l.status;
    band.left = l.client.left;
    FillRect(dc, &band, (HBRUSH)GetStockObject(WHITE_BRUSH));

    // The band was cleared, so the pie is drawn whatever the caller asked.
    (void)force;
    DrawPositionPie(dc, TRUE);

    if (HasArea(l.lineNumber)) {
        char grouped[40];
        GroupNumber(g_file.topLine, grouped, sizeof grouped);
        TextOut(dc, l.lineNumber.left, l.lineNumber.top, "Line:", 5);
        TextOut(dc, l.lineNumberValueX, l.lineNumber.top, grouped, (int)strlen(grouped));
    }
    if (HasArea(l.fileText)) {
        char text[200];
        HDC measureDc = dc;
        int n = ComposeFileText(g_file.fileSize, g_file.dateText, g_file.attrText,
                                l.fileText.right - l.fileText.left, MeasureDC, &measureDc, text,
                                sizeof text);
        if (n > 0) TextOut(dc, l.fileText.left, l.fileText.top, text, n);
    }

    bool topVisible = g_file.topLine <= 1;
    bool endVisible = g_fb.eofReached && g_file.topLine + g_fb.pageLines > g_fb.lastLine;
    if (WrapActive()) endVisible = g_page.reachesEnd;
    AppBitmap which = topVisible && endVisible ? BMP_TBOF
                      : topVisible             ? BMP_TOF
                      : endVisible             ? BMP_BOF
                                               : BMP_MOF;
    g_view.position.atEnd = endVisible;
    DrawBitmapIn(dc, g_app.bitmaps[which], l.positionBitmap);
    DrawBitmapIn(dc, g_app.bitmaps[g_viewModes.stripBit7 ? BMP_NO7 : BMP_YES7], l.stripBitmap);

    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldFont);
}
