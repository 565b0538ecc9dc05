// The selection: the mouse handling that makes it, Deselect, ColumnAtX, and CollectSelection,
// which gathers the selected display rows page by page. The inverted cells are drawn by the
// paint from the selection record: every change invalidates the rows it touches, so what is
// inverted always equals the range.
#include "viewer/selection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/resource.h"
#include "viewer/format_page.h"
#include "viewer/scroll.h"
#include "viewer/view_context.h"
#include "viewer/view_keys.h"
#include "viewer/view_window.h"

DWORD g_selectionByteLimit = 512UL * 1024 * 1024;

namespace {

// The mode of the last selection made: Shift+click extends it even after it was removed.
INT16 s_lastMode = 0;

struct DragState {
    BOOL dragging;
    int timerDirection;  // -1 up, 1 down, 0 none
    POINT last;          // the last mouse position, client pixels
};
DragState s_drag;

BOOL LastLineVisible() {
    if (!g_fb.eofReached || g_fb.lastLine == kEndLine) return FALSE;
    return g_file.topLine + g_page.rowCount - 1 >= g_fb.lastLine;
}

// The row of a point in the text area, not past the last line of the file.
int RowAt(int y) {
    const RECT &t = g_view.layout.text;
    int row = (y - t.top) / (g_view.lineHeight > 0 ? g_view.lineHeight : 1);
    if (row < 0) row = 0;
    int rows = g_page.rowCount > 0 ? g_page.rowCount : 1;
    if (row > rows - 1) row = rows - 1;
    return row;
}

int RowLength(int row) {
    const char *s = PageRow(row);
    return s ? (int)strlen(s) : 0;
}

void RepaintText(HWND view) {
    InvalidateRect(view, &g_view.layout.text, FALSE);
    UpdateWindow(view);
}

// Sets the selection's other end from a point of the text area.
void FollowPoint(HWND view, POINT p) {
    const RECT &t = g_view.layout.text;
    if (p.x < t.left) p.x = t.left;
    if (p.x > t.right - 1) p.x = t.right - 1;
    if (p.y < t.top) p.y = t.top;
    if (p.y > t.bottom - 1) p.y = t.bottom - 1;
    int row = RowAt(p.y);
    LONG line = g_file.topLine + row;
    INT16 column = g_selection.state == 2 ? (INT16)ColumnAtX(view, p.x, row, nullptr) : -1;
    if (line == g_selection.endLine && column == g_selection.endColumn) return;
    g_selection.endLine = line;
    g_selection.endColumn = column;
    RepaintText(view);
}

void StopTimer(HWND view) {
    if (s_drag.timerDirection) KillTimer(view, SELECTION_TIMER_ID);
    s_drag.timerDirection = 0;
}

// One step of the auto-scroll; FALSE when no further movement is possible.
BOOL ScrollStep(HWND view, int direction) {
    if (direction < 0) {
        if (g_file.topLine <= 1) return FALSE;
        HandleViewKey(view, VK_UP, 1);
    } else {
        if (LastLineVisible()) return FALSE;
        HandleViewKey(view, VK_DOWN, 1);
    }
    UpdateWindow(view);
    return TRUE;
}

void Drag(HWND view, POINT p) {
    s_drag.last = p;
    const RECT &t = g_view.layout.text;
    int direction = p.y < t.top ? -1 : p.y >= t.bottom ? 1 : 0;
    if (direction && ScrollStep(view, direction)) {
        if (s_drag.timerDirection != direction) {
            StopTimer(view);
            SetTimer(view, SELECTION_TIMER_ID, SELECTION_TIMER_MS, nullptr);
            s_drag.timerDirection = direction;
        }
    } else {
        StopTimer(view);
    }
    FollowPoint(view, p);
}

BOOL ButtonDown(HWND view, WPARAM keys, POINT p) {
    if (g_viewHooks.barPreamble) g_viewHooks.barPreamble();
    if (GetFocus() != view) return FALSE;
    if (g_view.ignoreClick) {
        g_view.ignoreClick = FALSE;
        return TRUE;
    }
    const RECT &t = g_view.layout.text;
    if (p.x >= t.right || p.y < t.top || p.y >= t.bottom) return TRUE;
    if (!g_view.fileLoaded || g_page.rowCount <= 0) return TRUE;
    BOOL lineMode = p.x < t.left;
    int row = g_view.paintedTop == g_file.topLine ? RowAt(p.y) : 0;
    LONG line = g_file.topLine + row;
    BOOL extend = (keys & MK_SHIFT) && g_selection.startLine > 0 && s_lastMode != 0;
    if (extend) {
        g_selection.state = s_lastMode;
        g_selection.endLine = line;
        g_selection.endColumn =
            g_selection.state == 2 ? (INT16)ColumnAtX(view, p.x, row, nullptr) : -1;
    } else {
        g_selection.state = (INT16)(lineMode ? 1 : 2);
        g_selection.startLine = g_selection.endLine = line;
        if (lineMode) {
            g_selection.startColumn = 1;
            g_selection.endColumn = -1;
        } else {
            g_selection.startColumn = g_selection.endColumn =
                (INT16)ColumnAtX(view, p.x, row, nullptr);
        }
    }
    s_lastMode = g_selection.state;
    EnableSelectionItems(FALSE);
    RepaintText(view);
    SetCapture(view);
    s_drag.dragging = TRUE;
    s_drag.last = p;
    return TRUE;
}

void ButtonUp(HWND view) {
    s_drag.dragging = FALSE;
    StopTimer(view);
    ReleaseCapture();
    if (g_selection.state == 1) {
        LONG row = g_selection.endLine - g_file.topLine;
        int len = row >= 0 && row < g_page.rowCount ? RowLength((int)row) : 0;
        g_selection.endColumn = (INT16)(len + 1);
    }
    EnableSelectionItems(TRUE);
    if (WinData *wd = ViewWinData(view)) wd->selection = g_selection;
}

// ---- Collecting ----------------------------------------------------------------------------

// The text grows in one moveable global block, kept locked while it grows. A larger block is
// a fresh one (its pages untouched until written) with the text copied over; at the end the
// block shrinks in place to the text and its NUL.
class TextBlock {
public:
    ~TextBlock() {
        if (!handle_) return;
        GlobalUnlock(handle_);
        GlobalFree(handle_);
    }
    // Room for about n bytes at once, so a large copy need not grow step by step; short of
    // memory it changes nothing (the block then grows as the text comes).
    void reserve(DWORD n) {
        if (n > g_selectionByteLimit) n = g_selectionByteLimit;
        if (n + 1 > capacity_) grow(n + 1);
    }
    bool append(const char *text, DWORD n) {
        if (length_ + n > g_selectionByteLimit) return false;
        if (length_ + n + 1 > capacity_) {
            DWORD want = capacity_ ? capacity_ : 4096;
            while (want < length_ + n + 1) want = want > 0x7FFFFFFF ? length_ + n + 1 : want * 2;
            if (!grow(want)) return false;
        }
        memcpy(data_ + length_, text, n);
        length_ += n;
        data_[length_] = 0;
        return true;
    }
    HGLOBAL release() {
        if (!handle_ && !append("", 0)) return 0;
        GlobalReAlloc(handle_, length_ + 1, 0);  // locked: shrinks where it is
        GlobalUnlock(handle_);
        HGLOBAL h = handle_;
        handle_ = 0;
        data_ = nullptr;
        return h;
    }
    DWORD length() const { return length_; }

private:
    bool grow(DWORD want) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, want);
        char *p = h ? (char *)GlobalLock(h) : nullptr;
        if (!p) {
            if (h) GlobalFree(h);
            return false;
        }
        if (handle_) {
            memcpy(p, data_, length_ + 1);
            GlobalUnlock(handle_);
            GlobalFree(handle_);
        }
        handle_ = h;
        data_ = p;
        capacity_ = want;
        return true;
    }

    HGLOBAL handle_ = 0;
    char *data_ = nullptr;
    DWORD length_ = 0;
    DWORD capacity_ = 0;
};

struct Range {
    LONG firstLine, lastLine;
    int firstColumn, lastColumn;  // -1: to the row's end
    BOOL characters;
};

Range OrderedRange(int purpose) {
    const ViewSelection &s = g_selection;
    Range r{s.startLine, s.endLine, s.startColumn, s.endColumn, s.state == 2};
    if (r.firstLine > r.lastLine || (r.firstLine == r.lastLine && r.firstColumn > r.lastColumn)) {
        std::swap(r.firstLine, r.lastLine);
        std::swap(r.firstColumn, r.lastColumn);
    }
    if (!r.characters || purpose == kSelectionTitle) {
        r.characters = FALSE;
        r.firstColumn = 1;
        r.lastColumn = -1;
    }
    return r;
}

enum CollectResult { kCollected, kNoMemory, kReadFault };

// Room for the range, guessed from the rows of the page holding its first line (with an
// eighth more): a selection of many lines then fills one block.
void ReserveFor(const Range &r, TextBlock &out) {
    if (g_page.rowCount <= 0 || r.lastLine - r.firstLine < g_page.rowCount) return;
    uint64_t bytes = 0;
    for (int i = 0; i < g_page.rowCount; ++i) bytes += (uint64_t)RowLength(i) + 2;
    uint64_t guess = bytes * (uint64_t)(r.lastLine - r.firstLine + 1) / g_page.rowCount;
    guess += guess / 8;
    out.reserve((DWORD)std::min<uint64_t>(guess, g_selectionByteLimit));
}

// Appends the rows of the range to out, page by page.
CollectResult Gather(const Range &r, int purpose, TextBlock &out) {
    for (LONG line = r.firstLine; line <= r.lastLine; ++line) {
        if (g_fb.eofReached && g_fb.lastLine != kEndLine && line > g_fb.lastLine) break;
        int row = (int)(line - g_file.topLine);
        // The page's last row may be one the text pool cut short: it is taken from the top of
        // the next page instead.
        if (row < 0 || row >= g_page.rowCount - (row > 0 ? 1 : 0) || !PageRow(row)) {
            g_file.topLine = line;
            if (SyncPage(FALSE) < 0) return kReadFault;
            if (g_fb.eofReached && g_fb.lastLine != kEndLine && line > g_fb.lastLine) break;
            row = (int)(line - g_file.topLine);
            if (row != 0 || !PageRow(0)) return kReadFault;
        }
        if (line == r.firstLine) ReserveFor(r, out);
        const char *text = PageRow(row);
        int len = (int)strlen(text);
        int from = line == r.firstLine ? r.firstColumn : 1;
        int to = r.characters && line == r.lastLine && r.lastColumn >= 0 ? r.lastColumn : len;
        if (from < 1) from = 1;
        if (to > len) to = len;
        if (to >= from && !out.append(text + from - 1, (DWORD)(to - from + 1))) return kNoMemory;
        BOOL last = line == r.lastLine;
        if (purpose == kSelectionTitle) {
            if (!out.append("\n", 2)) return kNoMemory;
        } else if (!(last && r.characters) && !out.append("\r\n", 2)) {
            return kNoMemory;
        }
    }
    return kCollected;
}

// The copy goes on the clipboard as one block standing for CF_TEXT and for its byte-for-byte
// CF_OEMTEXT (the clipboard frees it once), so a large copy is not made twice.
void ToClipboard(HWND view, HGLOBAL text) {
    if (!OpenClipboard(view)) {
        GlobalFree(text);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, text);
    SetClipboardData(CF_OEMTEXT, text);
    CloseClipboard();
}

}  // namespace

void EnableSelectionItems(BOOL on) {
    HMENU menu = g_app.frame ? GetMenu(g_app.frame) : 0;
    if (!menu) return;
    UINT flag = MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, IDM_COPY, flag);
    EnableMenuItem(menu, IDM_DESELECT, flag);
    EnableMenuItem(menu, IDM_TITLELOCK, flag);
}

int ColumnAtX(HWND view, int x, int row, int *leftX) {
    const char *s = PageRow(row);
    int h = g_file.hColumn;
    int left = g_view.layout.text.left;
    int len = s ? (int)strlen(s) : 0;
    if (leftX) *leftX = left;
    if (len < h) return len > 0 ? len : 1;
    HDC dc = GetDC(view);
    HGDIOBJ old = SelectObject(
        dc, g_view.look.font ? g_view.look.font : (HFONT)GetStockObject(OEM_FIXED_FONT));
    const char *visible = s + h;
    int n = len - h;
    auto width = [&](int k) { return k <= 0 ? 0 : (int)LOWORD(GetTextExtent(dc, visible, k)); };
    int target = x - left;
    int cw = g_view.charWidth > 0 ? g_view.charWidth : 1;
    int k = target / cw;
    if (k > n) k = n;
    if (k < 0) k = 0;
    // The character under x: the largest k whose left edge (the width of k characters) is not
    // past x.
    while (k < n && width(k + 1) <= target) ++k;
    while (k > 0 && width(k) > target) --k;
    if (k >= n && n > 0) k = n - 1;  // past the end: the last character
    if (leftX) *leftX = left + width(k);
    SelectObject(dc, old);
    ReleaseDC(view, dc);
    return k + 1 + h;
}

void Deselect(HWND view) {
    EnableSelectionItems(FALSE);
    BOOL had = g_selection.state != 0;
    g_selection.state = 0;
    if (view && IsWindow(view)) {
        if (WinData *wd = ViewWinData(view)) wd->selection = g_selection;
        if (had) InvalidateRect(view, &g_view.layout.text, FALSE);
    }
}

HGLOBAL CollectSelection(HWND view, int purpose, DWORD *length) {
    if (length) *length = 0;
    if (g_selection.state == 0 || !g_view.fileLoaded) return 0;
    Range r = OrderedRange(purpose);
    LONG savedTop = g_file.topLine;
    TextBlock out;
    CollectResult result;
    {
        BlockFileScope scope;
        result = Gather(r, purpose, out);
    }
    if (g_file.topLine != savedTop) {
        g_file.topLine = savedTop;
        SyncPage(FALSE);
        InvalidateRect(view, nullptr, FALSE);
    }
    HGLOBAL text = 0;
    DWORD n = out.length();
    if (result == kNoMemory) {
        ShowOutOfMemory();
    } else if (result == kReadFault) {
        MessageBox(view, "The selected text could not be read again.", nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
    } else {
        text = out.release();
    }
    Deselect(view);
    if (!text) return 0;
    if (purpose == kSelectionCopy) {
        ToClipboard(view, text);
        return 0;
    }
    if (length) *length = n;
    return text;
}

BOOL ViewSelectionText(LPSTR out, int size) {
    if (!out || size <= 0 || g_selection.state == 0 || !g_view.current) return FALSE;
    out[0] = 0;
    DWORD n = 0;
    HGLOBAL text = CollectSelection(g_view.current, kSelectionFind, &n);
    if (!text) return FALSE;
    const char *p = (const char *)GlobalLock(text);
    lstrcpyn(out, p, size);
    GlobalUnlock(text);
    GlobalFree(text);
    return TRUE;
}

BOOL SelectionKey(HWND view, WPARAM key, int repeat) {
    if (GetKeyState(VK_SHIFT) >= 0 || !g_view.fileLoaded || view != g_view.current) return FALSE;
    if (key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT && key != VK_HOME &&
        key != VK_END)
        return FALSE;
    if (repeat < 1) repeat = 1;
    if (g_file.topLine == kEndLine) SyncPage(FALSE);
    if (g_selection.state != 1) {
        // A new line selection starts at the top line.
        g_selection = ViewSelection{g_file.topLine, g_file.topLine, 1, -1, 1};
        s_lastMode = 1;
    }
    LONG end = g_selection.endLine;
    const LONG page = g_fb.pageLines > 1 ? g_fb.pageLines : 1;
    switch (key) {
        case VK_UP: end -= repeat; break;
        case VK_DOWN: end += repeat; break;
        case VK_PRIOR: end -= page * repeat; break;
        case VK_NEXT: end += page * repeat; break;
        case VK_HOME: end = 1; break;
        case VK_END:
            g_file.topLine = kEndLine;
            SyncPage(FALSE);
            end = g_fb.lastLine != kEndLine ? g_fb.lastLine : g_file.topLine;
            break;
    }
    if (end < 1) end = 1;
    // Scroll only as far as keeps the moving end in view.
    const LONG top = g_file.topLine;
    if (end < top)
        g_file.topLine = end;
    else if (end > top + page - 1)
        g_file.topLine = end - page + 1;
    SyncPage(FALSE);
    if (g_fb.eofReached && g_fb.lastLine != kEndLine && end > g_fb.lastLine) end = g_fb.lastLine;
    g_selection.endLine = end;
    LONG row = end - g_file.topLine;
    g_selection.endColumn =
        (INT16)((row >= 0 && row < g_page.rowCount ? RowLength((int)row) : 0) + 1);
    EnableSelectionItems(TRUE);
    if (WinData *wd = ViewWinData(view)) wd->selection = g_selection;
    if (g_file.topLine != top) RefreshAfterTopChange(view);
    InvalidateRect(view, &g_view.layout.text, FALSE);
    return TRUE;
}

BOOL SelectionMouse(HWND view, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (msg) {
        case WM_LBUTTONDOWN:
            if (view != g_view.current && !RestoreViewState(view, FALSE)) return FALSE;
            return ButtonDown(view, wParam, p);
        case WM_MOUSEMOVE:
            if (!s_drag.dragging || view != g_view.current) return FALSE;
            Drag(view, p);
            return TRUE;
        case WM_LBUTTONUP:
            if (!s_drag.dragging) return FALSE;
            if (view == g_view.current) FollowPoint(view, p);
            ButtonUp(view);
            return TRUE;
        case WM_TIMER:
            if (wParam != SELECTION_TIMER_ID) return FALSE;
            if (!s_drag.dragging || view != g_view.current ||
                !ScrollStep(view, s_drag.timerDirection)) {
                StopTimer(view);
                return TRUE;
            }
            FollowPoint(view, s_drag.last);
            return TRUE;
    }
    return FALSE;
}
