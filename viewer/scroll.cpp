// GotoPercent, RefreshAfterTopChange with pixel scrolling, the match highlight's removal, the
// strip and hex toggles and the view's scroll bar messages.
#include "viewer/scroll.h"

#include <vector>

#include "viewer/format_page.h"
#include "viewer/view_keys.h"
#include "viewer/wrap_lines.h"

namespace {

// The rows (counted from the top of the page last painted) where the match highlight was
// drawn when the found match was cleared; emptied once they have been invalidated.
std::vector<int> s_shownRows;

// For the round trip text -> hex -> text: where the text view's top line started and which
// hex row the hex view then started at.
struct HexEntry {
    HWND view = 0;
    int64_t textOffset = -1;
    int64_t rowOffset = -1;
};
HexEntry s_hexEntry;

// The rows a found match covers from its line: hex rows by its bytes, raw rows by the spans
// the page formatter made, one text row otherwise.
int MatchRows() {
    if (g_viewModes.hex) {
        if (g_fb.foundColumn == 0xFFFF) return 1;
        int end = g_fb.foundColumn + g_fb.foundLength;
        return end <= 16 ? 1 : end / 16 + 1;
    }
    if (g_viewModes.binary) {
        int rows = 0;
        for (const MatchSpan &s : g_page.spans) {
            if (s.row < 0) break;
            ++rows;
        }
        return rows > 0 ? rows : 1;
    }
    return 1;
}

// The found match's rows relative to the given top line.
void NoteMatchRows(LONG top) {
    if (!g_fb.foundLine) return;
    int first = (int)((int64_t)g_fb.foundLine - top);
    int n = MatchRows();
    for (int i = 0; i < n; ++i) s_shownRows.push_back(first + i);
}

// The rectangle of a page row, clipped to the text area; empty when outside.
RECT RowRect(int row) {
    const RECT &t = g_view.layout.text;
    int lh = g_view.lineHeight > 0 ? g_view.lineHeight : 1;
    RECT r = {t.left, t.top + row * lh, t.right, t.top + (row + 1) * lh};
    RECT out;
    if (!IntersectRect(&out, &r, &t)) SetRectEmpty(&out);
    return out;
}

void InvalidateRow(HWND view, int row) {
    RECT r = RowRect(row);
    if (!IsRectEmpty(&r)) InvalidateRect(view, &r, TRUE);
}

void InvalidateTitlePane() {
    if (g_view.titleLock.titlePane && IsWindow(g_view.titleLock.titlePane))
        InvalidateRect(g_view.titleLock.titlePane, nullptr, TRUE);
}

// A text or hex round trip keeps its place: returns to the offset the mode was left at.
int64_t TopOffset() {
    if (g_file.fileSize == 0) return 0;
    return LineOffset(g_file.topLine);
}

}  // namespace

void InvalidatePosition(HWND view, BOOL erase) {
    const ViewLayout &l = g_view.layout;
    InvalidateRect(view, &l.pie, erase);
    InvalidateRect(view, &l.lineNumber, erase);
    InvalidateRect(view, &l.positionBitmap, erase);
}

int GotoPercent(int p) {
    if (p < 0) p = 0;
    if (p >= 100) p = 99;
    double at = (double)g_file.fileSize * 0.01 * p;
    return GotoOffset((int64_t)at);
}

void ClearFoundMatch() {
    if (g_fb.foundLine) NoteMatchRows(g_view.paintedTop);
    g_fb.foundLine = 0;
    g_fb.foundColumn = 0;
    g_fb.foundLength = 0;
}

void EraseMatchHighlight(HWND view, int shift, BOOL update) {
    if (shift != 0) SyncPage(FALSE);
    if (s_shownRows.empty() && g_fb.foundLine) NoteMatchRows(g_view.paintedTop);
    // The highlight is drawn over whole cells of the row; the row's width is taken whole so
    // that it is removed whatever the font's widths.
    for (int row : s_shownRows) {
        int r = row + shift;
        if (r >= 0 && r <= g_fb.pageLines && view) InvalidateRow(view, r);
    }
    s_shownRows.clear();
    if (update && view) UpdateWindow(view);
}

void RefreshAfterTopChange(HWND view) {
    if (!view) return;
    if (g_file.topLine == kEndLine) SyncPage(FALSE);
    if (WrapActive()) {
        // Rows are not lines: the page is drawn anew.
        InvalidatePosition(view, TRUE);
        InvalidateRect(view, &g_view.layout.text, TRUE);
        return;
    }
    const int64_t oldTop = g_view.paintedTop, newTop = g_file.topLine;
    const int64_t pageLines = g_fb.pageLines;
    const int lh = g_view.lineHeight > 0 ? g_view.lineHeight : 1;
    const RECT text = g_view.layout.text;
    if (oldTop < newTop && newTop < oldTop + pageLines - 1) {
        // Short move down: the rows still on the page move up.
        int d = (int)(newTop - oldTop);
        ScrollWindow(view, 0, -d * lh, &text, &text);
        InvalidatePosition(view, FALSE);
        EraseMatchHighlight(view, -d, FALSE);
        if (g_fb.foundLine) {
            int64_t bottomRow = newTop + d - (pageLines % 2 ? 1 : 0);
            if (g_fb.foundLine == bottomRow) InvalidateRow(view, (int)(g_fb.foundLine - newTop));
        }
        UpdateWindow(view);
    } else if (oldTop - pageLines - 1 < newTop && newTop < oldTop) {
        // Short move up: the rows still on the page move down.
        int d = (int)(oldTop - newTop);
        ScrollWindow(view, 0, d * lh, &text, &text);
        InvalidatePosition(view, TRUE);
        EraseMatchHighlight(view, d, FALSE);
        UpdateWindow(view);
    } else if (newTop == oldTop) {
        EraseMatchHighlight(view, 0, FALSE);
        if (g_fb.foundLine) {
            int first = (int)(g_fb.foundLine - newTop);
            int n = MatchRows();
            for (int i = 0; i < n; ++i)
                if (first + i >= 0 && first + i <= pageLines) InvalidateRow(view, first + i);
        }
        UpdateWindow(view);
    } else {
        s_shownRows.clear();
        InvalidatePosition(view, TRUE);
        InvalidateRect(view, &g_view.layout.text, TRUE);
    }
}

BOOL SetHorizontalColumn(HWND view, int column) {
    if (column < 0) column = 0;
    if (column > 256) column = 256;
    if (column == g_file.hColumn) return FALSE;
    g_file.hColumn = (INT16)column;
    if (g_view.bars.hScroll) SetScrollPos(g_view.bars.hScroll, SB_CTL, column, TRUE);
    if (view) InvalidateRect(view, &g_view.layout.text, TRUE);
    InvalidateTitlePane();
    return TRUE;
}

void ToggleStrip(HWND view) {
    ClearFoundMatch();
    s_shownRows.clear();  // the whole text area is redrawn below
    g_viewModes.stripBit7 = !g_viewModes.stripBit7;
    if (g_viewModes.hex) {
        if (g_viewModes.stripBit7) {
            BYTE *b = g_viewer.blockBuffer;
            if (b)
                for (UINT i = 0; i < g_fb.bytesInBlock; ++i) b[i] &= 0x7F;
        } else if (ReadBlock() == kReadFailed) {
            return;  // reported by the read
        }
        ResetPage();
        FormatPage();
    } else {
        RestartAtTopOffset();
    }
    if (!view) return;
    const ViewLayout &l = g_view.layout;
    InvalidateRect(view, &l.text, TRUE);
    InvalidateRect(view, &l.pie, TRUE);
    InvalidateRect(view, &l.lineNumber, TRUE);
    InvalidateRect(view, &l.stripBitmap, TRUE);
}

void ToggleHex(HWND view) {
    // The top line's offset is kept. Entering hex starts at the row that holds the first byte
    // of the top line, so that line stays in sight; leaving hex before the view was moved
    // returns to the very line it was entered from.
    const bool toEnd = g_file.topLine == kEndLine;
    const int64_t offset = toEnd ? 0 : TopOffset();
    const bool entering = !g_viewModes.hex;
    ClearFoundMatch();
    s_shownRows.clear();
    g_viewModes.hex = entering;
    int64_t target = offset;
    if (entering) {
        target = offset - offset % kHexRowBytes;
        s_hexEntry = {view, offset, target};
    } else if (s_hexEntry.view == view && s_hexEntry.rowOffset == offset) {
        target = s_hexEntry.textOffset;
    }
    if (!entering) s_hexEntry = HexEntry{};
    g_modeQuestion.leavingHex = !entering;
    if (toEnd) {
        RestartAtTopOffset();
    } else if (ResetBuffer(FALSE) >= 0) {
        GotoOffset(target);
    }
    g_modeQuestion.leavingHex = FALSE;
    if (!view) return;
    const ViewLayout &l = g_view.layout;
    InvalidateRect(view, &l.text, TRUE);
    InvalidateRect(view, &l.pie, TRUE);
    InvalidateRect(view, &l.lineNumber, TRUE);
}

void HandleViewScroll(HWND view, UINT msg, WPARAM code, LPARAM lParam) {
    const int pos = (short)LOWORD(lParam);
    if (msg == WM_VSCROLL) {
        switch (code) {
            case SB_LINEUP: HandleViewKey(view, VK_UP, 1); break;
            case SB_LINEDOWN: HandleViewKey(view, VK_DOWN, 1); break;
            case SB_PAGEUP: HandleViewKey(view, VK_PRIOR, 1); break;
            case SB_PAGEDOWN: HandleViewKey(view, VK_NEXT, 1); break;
            case SB_TOP: HandleViewKey(view, VK_HOME, 1); break;
            case SB_BOTTOM: HandleViewKey(view, VK_END, 1); break;
            case SB_THUMBTRACK: {
                int thumb = g_view.bars.vScroll ? GetScrollPos(g_view.bars.vScroll, SB_CTL) : 0;
                if (pos == thumb) break;
                ClearFoundMatch();
                if (g_file.topLine == kEndLine) SyncPage(FALSE);
                BOOL atEnd = g_fb.eofReached &&
                             g_fb.lastLineInBlock < (int64_t)g_file.topLine + g_fb.pageLines;
                if ((pos > thumb && atEnd) || (pos < thumb && g_file.topLine == 1)) {
                    EraseMatchHighlight(view, 0, TRUE);
                    break;
                }
                GotoPercent(pos);
                if (g_view.bars.vScroll) SetScrollPos(g_view.bars.vScroll, SB_CTL, pos, FALSE);
                g_view.thumbDragging = TRUE;
                RefreshAfterTopChange(view);
                break;
            }
            case SB_THUMBPOSITION:
                if (g_view.bars.vScroll) SetScrollPos(g_view.bars.vScroll, SB_CTL, pos, TRUE);
                g_view.thumbDragging = FALSE;
                // The next drawing of the pie puts the thumb back on the page's own percentage
                // when a refused drag left it elsewhere.
                g_view.lastTopPercent = -1;
                if (view) InvalidateRect(view, &g_view.layout.pie, FALSE);
                break;
            default: break;
        }
        return;
    }
    const int tab = g_viewModes.tabSize > 0 ? g_viewModes.tabSize : 8;
    switch (code) {
        case SB_LINELEFT: HandleViewKey(view, VK_LEFT, 1); break;
        case SB_LINERIGHT: HandleViewKey(view, VK_RIGHT, 1); break;
        case SB_PAGELEFT:
        case SB_PAGERIGHT: {
            int h = g_file.hColumn;
            int next = code == SB_PAGELEFT ? h - tab : h + tab;
            if (next < 0) next = 0;
            if (next > 255) next = 255;
            if (next == h) break;
            // The match is let go as with Left and Right: the page would otherwise be pulled back
            // to keep it in sight.
            ClearFoundMatch();
            EraseMatchHighlight(view, 0, FALSE);
            SetHorizontalColumn(view, next);
            break;
        }
        case SB_LEFT:
        case SB_RIGHT: {
            int next = code == SB_LEFT ? 0 : 255;
            if (next == g_file.hColumn) break;
            ClearFoundMatch();
            EraseMatchHighlight(view, 0, FALSE);
            SetHorizontalColumn(view, next);
            break;
        }
        case SB_THUMBTRACK:
            if (pos == g_file.hColumn) break;
            ClearFoundMatch();
            EraseMatchHighlight(view, 0, FALSE);
            if (SetHorizontalColumn(view, pos)) {
                if (view) UpdateWindow(view);
                if (g_view.titleLock.titlePane && IsWindow(g_view.titleLock.titlePane))
                    UpdateWindow(g_view.titleLock.titlePane);
            }
            break;
        case SB_THUMBPOSITION:
            if (g_view.bars.hScroll)
                SetScrollPos(g_view.bars.hScroll, SB_CTL, g_file.hColumn, TRUE);
            break;
        default: break;
    }
}
