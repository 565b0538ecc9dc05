// PaintView: the rows of the page with the found match and the selection, drawn into the text
// area from the horizontal column on, and the helpers that draw and invert character cells.
#include "viewer/paint_view.h"

#include <cstring>

#include "viewer/format_page.h"
#include "viewer/status_line.h"
#include "viewer/wrap_lines.h"

namespace {

// Paints the formatted page in character cells. PaintView first brings the page up to date, then
// may move it vertically or horizontally to show the found match; in that case it invalidates and
// returns, leaving the rows to the next paint. Otherwise it draws the rows that meet the clip box,
// with the match in swapped colours and the selection inverted on top. MeasureViewFont has to run
// earlier, since the cell sizes it stores in g_view are used as divisors here. The drawing helpers
// share one position, which MoveToCell sets and DrawChars advances.
POINT s_pos;  // the drawing position

// The low word of the extent is the width in pixels, measured with the font now selected in dc.
int Extent(HDC dc, LPCSTR text, int count) {
    if (count <= 0) return 0;
    return LOWORD(GetTextExtent(dc, text, count));
}

// The swapped background colour fills the cells only in OPAQUE mode, which PaintView sets. The old
// colours come back so that the text after the match is drawn normally.
void DrawInverted(HDC dc, LPCSTR text, int count) {
    COLORREF t = SetTextColor(dc, g_view.look.backColor);
    COLORREF b = SetBkColor(dc, g_view.look.textColor);
    DrawChars(dc, text, count);
    SetTextColor(dc, t);
    SetBkColor(dc, b);
}

// The row's selected columns, or false when the selection does not reach it.
bool SelectedColumns(const ViewSelection &s, LONG line, int *first, int *last) {
    if (s.state == 0) return false;
    LONG a = s.startLine, b = s.endLine;
    int ca = s.startColumn, cb = s.endColumn;
    if (a > b || (a == b && ca > cb)) {
        LONG t = a;
        a = b;
        b = t;
        int c = ca;
        ca = cb;
        cb = c;
    }
    if (line < a || line > b) return false;
    // State 1 selects whole lines and ignores the columns.
    if (s.state == 1) {
        *first = 1;
        *last = -1;
    } else if (a == b) {
        *first = ca;
        *last = cb;
    } else if (line == a) {
        *first = ca;
        *last = -1;
    } else if (line == b) {
        *first = 1;
        *last = cb;
    } else {
        *first = 1;
        *last = -1;
    }
    return true;
}

// Step 2 of painting: a match whose rows reach below the page scrolls the page down first.
bool ScrollToMatch(HWND view, LONG bottomLine) {
    if (g_fb.foundLine == 0 || g_fb.foundColumn == 0xFFFF || WrapActive()) return false;
    LONG found = g_fb.foundLine;
    LONG top = g_file.topLine;
    if (found < top || found > top + g_fb.pageLines) return false;
    int rows = 1;
    if (g_viewModes.hex) {
        // A match at column 10 with length 10 ends at 20, so it counts as 20 / 16 + 1 = 2 rows.
        int end = g_fb.foundColumn + g_fb.foundLength;
        rows = end <= 16 ? 1 : end / 16 + 1;
    } else if (g_viewModes.binary) {
        rows = 0;
        for (const MatchSpan &s : g_page.spans)
            if (s.row >= 0) ++rows;
        if (rows == 0) rows = 1;
    }
    LONG lastRowLine = found + rows - 1;
    if (lastRowLine <= top + g_fb.pageLines - 1) return false;
    // With the match already at the top, scrolling would not bring more of it into view, and each
    // paint would only ask for another.
    if (found == g_fb.lastLine || found == bottomLine || found == top) return false;
    LONG newTop;
    if (rows < g_fb.pageLines) {
        // Scrolls just far enough for the last match row. With top 100, 20 page lines and a 4-row
        // match at 118, the last row is 121 and the page ends at 119, so the new top is 102.
        newTop = top + (lastRowLine - (top + g_fb.pageLines - 1));
        if (newTop > found) newTop = found;
    } else {
        newTop = found;
    }
    g_file.topLine = newTop;
    SyncPage(FALSE);
    if (view) InvalidateRect(view, nullptr, TRUE);
    return true;
}

// Step 3: keeps the match within the visible columns.
bool KeepMatchVisible(HWND view) {
    if (g_page.foundRow < 0 || g_fb.foundColumn == 0xFFFF || g_fb.foundLength == 0) return false;
    if (WrapActive()) return false;  // rows fit the window's width
    int s, n;
    if (g_viewModes.hex) {
        std::vector<MatchSpan> spans;
        // Column 0 is passed to get positions in the full row, which can then be compared with the
        // current horizontal column.
        HexSpans(spans, g_page.foundRow, g_fb.foundColumn, g_fb.foundLength, 0);
        if (spans.empty()) return false;
        s = spans[0].start;
        n = spans[0].length;
    } else if (g_viewModes.binary) {
        if (g_page.spans.empty() || g_page.spans[0].row < 0) return false;
        s = g_page.spans[0].start;
        n = g_page.spans[0].length;
    } else {
        s = g_page.foundDisplayColumn;
        n = g_page.foundDisplayLength;
    }
    int visible = g_view.pageColumns > 0 ? g_view.pageColumns : 1;
    int h = g_file.hColumn;
    // The visible columns are h + 1 to h + visible. With h 0 and 80 visible, a match at 100 of
    // length 5 gives h = 25, which shows columns 26 to 105.
    if (s < h + 1)
        h = s - 1;
    else if (s + n - 1 > h + visible)
        h = s + n - visible;
    if (h < 0) h = 0;
    if (h > 255) h = 255;
    if (h == g_file.hColumn) return false;
    g_file.hColumn = (INT16)h;
    if (g_view.bars.hScroll) SetScrollPos(g_view.bars.hScroll, SB_CTL, h, TRUE);
    // Only the text area is invalidated, so PaintView draws the status line itself before it
    // returns on this path.
    if (view) InvalidateRect(view, &g_view.layout.text, TRUE);
    return true;
}

}  // namespace

// Measures the font selected in dc, so the caller must select the view font first. If the metrics
// can't be read, the zeroed structure leads to a height and width of 1, which keeps the divisions
// valid.
void MeasureViewFont(HDC dc) {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    g_view.lineHeight = tm.tmHeight + tm.tmExternalLeading;
    if (g_view.lineHeight < 1) g_view.lineHeight = 1;
    g_view.charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    const RECT &t = g_view.layout.text;
    int lines = (t.bottom - t.top) / g_view.lineHeight;
    g_view.pageRows = (INT16)(lines < 2 ? 2 : lines > 1900 ? 1900 : lines);
    // Wrapped rows hold fewer lines than rows; the page asks for more as it is drawn.
    g_fb.pageLines = WrapActive() ? kWrapSyncLines : g_view.pageRows;
    int cols = (t.right - t.left) / g_view.charWidth;
    g_view.pageColumns = (INT16)(cols < 1 ? 1 : cols);
}

// Rows count from 0 and columns from 1.
void MoveToCell(int row, int column) {
    s_pos.x = g_view.layout.text.left + (column - 1) * g_view.charWidth;
    s_pos.y = g_view.layout.text.top + row * g_view.lineHeight;
}

void DrawChars(HDC dc, LPCSTR text, int count) {
    if (count <= 0) return;
    TextOut(dc, s_pos.x, s_pos.y, text, count);
    s_pos.x += Extent(dc, text, count);
}

void DrawRowRest(HDC dc, LPCSTR text) {
    if (!text || !*text) return;
    DrawChars(dc, text, (int)strlen(text));
}

// Inverting the same cells twice restores them, so the row's text must be drawn before this runs,
// and just once per paint. Widths are measured from the text itself, so dc must hold the view
// font.
void InvertColumns(HDC dc, int row, int first, int last) {
    const char *s = PageRow(row);
    if (!s) return;
    int len = (int)strlen(s);
    int h = g_file.hColumn;
    if (len < h) return;
    if (last == -1) last = len;
    if (first > last) {
        int t = first;
        first = last;
        last = t;
    }
    if (last < h + 1 || first > len) return;
    // Clips the range to the part right of the horizontal column. With h 10 and a 50-character
    // row, columns 5 to 20 become 11 to 20, starting at the left edge.
    int vf = first < h + 1 ? h + 1 : first;
    int vl = last > len ? len : last;
    if (vl < vf) return;
    RECT r;
    r.left = g_view.layout.text.left + Extent(dc, s + h, vf - 1 - h);
    r.right = r.left + Extent(dc, s + vf - 1, vl - vf + 1);
    r.top = g_view.layout.text.top + row * g_view.lineHeight;
    r.bottom = r.top + g_view.lineHeight;
    InvertRect(dc, &r);
}

void InvertRange(HDC dc, const ViewSelection &range) {
    for (int r = 0; r <= g_page.rowCount; ++r) {
        int first, last;
        // RowLine gives the line a row belongs to, since wrapped rows don't match lines one to
        // one. A row the page lacks is dropped by InvertColumns.
        if (SelectedColumns(range, RowLine(r), &first, &last)) InvertColumns(dc, r, first, last);
    }
}

int PaintView(HDC dc) {
    HWND view = g_view.current;
    SyncPage(FALSE);
    FillWrappedPage();
    const bool wrapped = WrapActive();
    // One line past the full rows, so that a row cut by the lower edge is drawn too.
    LONG bottomLine = g_file.topLine + g_fb.pageLines;
    if (wrapped) bottomLine = RowLine(g_page.rowCount - 1);
    if (g_fb.eofReached && g_fb.lastLine < bottomLine) bottomLine = g_fb.lastLine;

    if (ScrollToMatch(view, bottomLine)) return g_file.hColumn;
    if (KeepMatchVisible(view)) {
        DrawStatusLine(dc, TRUE);
        return g_file.hColumn;
    }
    DrawStatusLine(dc, TRUE);

    HGDIOBJ oldFont = SelectObject(
        dc, g_view.look.font ? g_view.look.font : (HFONT)GetStockObject(OEM_FIXED_FONT));
    COLORREF oldText = SetTextColor(dc, g_view.look.textColor);
    COLORREF oldBack = SetBkColor(dc, g_view.look.backColor);
    int oldMode = SetBkMode(dc, OPAQUE);

    RECT update;
    GetClipBox(dc, &update);
    const RECT &text = g_view.layout.text;
    RECT meet;
    if (IntersectRect(&meet, &update, &text)) {
        int first = (meet.top - text.top) / g_view.lineHeight;
        if (first > 0) --first;  // the row the update's top cuts through
        if (first < 0) first = 0;
        // With 16-pixel rows, an update from 40 to 80 gives first 2, stepped back to 1, and last
        // 6. The surplus rows cost little, as they are clipped.
        int last = (meet.bottom - text.top) / g_view.lineHeight + 1;
        if (!wrapped && last > bottomLine - g_file.topLine) last = bottomLine - g_file.topLine;
        if (last > g_page.rowCount) last = g_page.rowCount;

        // The match's spans.
        std::vector<MatchSpan> spans;
        const int h = g_file.hColumn;
        if (g_page.foundRow >= 0) {
            if (g_viewModes.hex && g_fb.foundColumn != 0xFFFF) {
                // HexSpans has already taken the horizontal column off; the binary and text
                // branches subtract h themselves.
                HexSpans(spans, g_page.foundRow, g_fb.foundColumn, g_fb.foundLength, h);
            } else if (g_fb.foundColumn == 0xFFFF) {
                // Column 0xFFFF marks the whole row as found, and length -1 carries that to the
                // drawing loop.
                spans.push_back({g_page.foundRow, 1, -1});
            } else if (g_viewModes.binary) {
                for (const MatchSpan &s : g_page.spans) {
                    if (s.row < 0) break;
                    int start = s.start - h, n = s.length;
                    // Cuts off the part scrolled out on the left. Start 5, length 10 and h 8 give
                    // start -3, which becomes start 1 with length 6.
                    if (start < 1) {
                        n -= 1 - start;
                        start = 1;
                    }
                    if (n > 0) spans.push_back({s.row, (INT16)start, (INT16)n});
                }
            } else {
                spans.push_back({g_page.foundRow, (INT16)(g_page.foundDisplayColumn - h),
                                 (INT16)g_page.foundDisplayLength});
            }
        }
        // This end marker lets the loops below read spans[next] without checking the size.
        spans.push_back({-1, 0, 0});

        // Saved after the font and colours are set, so RestoreDC takes back only the clipping and
        // those are restored one by one below.
        SaveDC(dc);
        IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
        // The index only moves forward, so the spans must be in row order with no more than one
        // per row.
        size_t next = 0;
        while (spans[next].row >= 0 && spans[next].row < first) ++next;
        for (int r = first; r <= last; ++r) {
            MoveToCell(r, 1);
            const char *row = PageRow(r);
            if (!row) continue;
            int len = (int)strlen(row);
            if (h > len) continue;
            const char *visible = row + h;
            int n = len - h;
            bool drawn = false;
            if (spans[next].row == r) {
                const MatchSpan &s = spans[next++];
                // The match starts beyond the row's visible text, so the row is drawn plain.
                if (s.start > n && s.length != -1) {
                    DrawChars(dc, visible, n);
                } else if (s.start <= 1) {
                    int k = s.length == -1 || s.length > n ? n : s.length;
                    DrawInverted(dc, visible, k);
                    DrawChars(dc, visible + k, n - k);
                } else {
                    // Start 5 and length 3 in 40 visible characters draw 4 plain, 3 inverted and
                    // 33 plain.
                    int before = s.start - 1;
                    int k = s.length == -1 || before + s.length > n ? n - before : s.length;
                    DrawChars(dc, visible, before);
                    DrawInverted(dc, visible + before, k);
                    DrawChars(dc, visible + before + k, n - before - k);
                }
                drawn = true;
            }
            int sf, sl;
            if (SelectedColumns(g_selection, RowLine(r), &sf, &sl)) {
                if (!drawn) DrawRowRest(dc, visible);
                InvertColumns(dc, r, sf, sl);
                drawn = true;
            }
            if (!drawn) DrawRowRest(dc, visible);
        }
        RestoreDC(dc, -1);
    }
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldFont);

    // Records what is now on the screen. RefreshAfterTopChange compares paintedTop with the new
    // top line to choose how far to scroll, so the early returns above, which draw no rows, leave
    // these values alone.
    g_view.paintedTop = g_file.topLine;
    g_view.paintedBottom = bottomLine;
    g_view.paintedHColumn = g_file.hColumn;
    return g_file.hColumn;
}
