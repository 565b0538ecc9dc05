// The "edit" control's window procedure: painting (text, selection, a steady caret drawn by the
// control), mouse and keyboard editing, the clipboard messages, scrolling and scroll bars, the
// EM_* messages and the text's copy in a local heap (EM_GETHANDLE). The text model itself is
// EditBuffer (edit_buffer.h).
//
// Decisions: a multi-line control breaks lines only at CR LF (no word wrap; long lines scroll
// horizontally). A single-line control scrolls horizontally whether or not ES_AUTOHSCROLL is
// set, so typing never stops at the right edge. Hitting a program's EM_LIMITTEXT sends
// EN_MAXTEXT; hitting the control's own maximum (64 KB) or a full heap sends EN_ERRSPACE.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/controls/control_util.h"
#include "platform/user/controls/controls_internal.h"
#include "platform/user/controls/edit_buffer.h"

namespace plat::ctl {
namespace {

using edit::EditBuffer;

// Edits, scrolls and paints one text window. EditWndProc finds or creates this record, refreshes
// `style`, takes in text written through the heap block and hands the record to a handler. Edits
// pass through EditBuffer, and AfterChange then copies the text to the heap, scrolls to the caret,
// repaints and notifies the parent. `firstLine` (a line index) and `xOffset` (pixels) place the
// text inside `fmt`, and drawing and hit testing share the same width arithmetic. `hText` may be
// 0, in which case the buffer stands alone. `goalX` is -1 except during a series of vertical caret
// moves.
struct EditState {
    EditBuffer buf;
    DWORD style = 0;
    HFONT font = 0;
    int lineH = 16;
    int aveW = 8;
    int widths[256] = {};
    // Client coordinates. While `fmtSet` is true the program chose this rectangle, and resizing or
    // a new font leaves it alone.
    RECT fmt{0, 0, 0, 0};
    bool fmtSet = false;
    size_t firstLine = 0;
    int xOffset = 0;
    bool focus = false;
    bool tracking = false;
    bool overwrite = false;
    bool redraw = true;
    char pwChar = '*';
    std::vector<int> tabs;  // pixels
    HGLOBAL heap = 0;
    HLOCAL hText = 0;
    // Set once by EM_GETHANDLE and not cleared afterwards, so Reconcile compares block and buffer
    // at each later message.
    bool handedOut = false;
    int goalX = -1;
};
StateMap<EditState> s_edit;

bool Multi(const EditState &st) { return (st.style & ES_MULTILINE) != 0; }
// Masking needs a single-line control and a non-zero mask character; EM_SETPASSWORDCHAR with 0
// therefore shows plain text even with ES_PASSWORD set.
bool Password(const EditState &st) { return !Multi(st) && (st.style & ES_PASSWORD) && st.pwChar; }

// ---- Metrics --------------------------------------------------------------------------------

void Measure(HWND hwnd, EditState &st) {
    HDC hdc = GetDC(hwnd);
    {
        // The inner scope puts the old font back before the DC is released.
        FontSelection font(hdc, st.font);
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        // The fallbacks keep lineH and aveW positive, which the divisions in VisibleLines,
        // PosFromPoint and OnVScroll rely on.
        st.lineH = tm.tmHeight > 0 ? tm.tmHeight : 16;
        st.aveW = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
        // Without a width table each character is taken to be of average width, so caret and mouse
        // arithmetic still work.
        if (!GetCharWidth(hdc, 0, 255, st.widths))
            for (int &w : st.widths) w = st.aveW;
    }
    ReleaseDC(hwnd, hdc);
}

// Stops arrive in dialog units, a quarter of the base width each: with a base of 8, a stop of 10
// becomes 20 pixels and the default of 32 becomes 64. Without a count or an array the default is
// stored as a single entry, which NextTab reads as a repeating interval.
void SetTabs(EditState &st, int count, const int *stops) {
    int base = LOWORD(GetDialogBaseUnits());
    if (base <= 0) base = 8;
    st.tabs.clear();
    if (count <= 0 || !stops)
        st.tabs.push_back(32 * base / 4);
    else
        for (int k = 0; k < count; ++k) st.tabs.push_back(std::max(1, stops[k] * base / 4));
}

// Returns a position strictly right of x, so a tab has some width. With one entry of 64, x = 70
// gives (70 / 64 + 1) * 64 = 128, and x = 64 gives 128 too.
int NextTab(const EditState &st, int x) {
    if (st.tabs.size() == 1) {
        int step = std::max(1, st.tabs[0]);
        return (x / step + 1) * step;
    }
    // With several entries the first one past x wins, which expects them in ascending order.
    // Beyond the last, tabs fall at multiples of eight average characters.
    for (int t : st.tabs)
        if (t > x) return t;
    int step = std::max(1, st.aveW * 8);
    return (x / step + 1) * step;
}

// In a masked field each byte takes the width of the mask character, so positions agree with what
// DrawLine shows.
int CharW(const EditState &st, unsigned char c) {
    return st.widths[Password(st) ? (unsigned char)st.pwChar : c];
}

// Pixel offset of column col in a line (tabs expanded).
int ColX(const EditState &st, std::string_view line, size_t col) {
    int x = 0;
    // A column past the end of the line gives the line's full width. A tab depends on the x
    // reached so far, so widths have to be summed from the start of the line.
    for (size_t i = 0; i < col && i < line.size(); ++i) {
        unsigned char c = (unsigned char)line[i];
        x = (c == '\t' && !Password(st)) ? NextTab(st, x) : x + CharW(st, c);
    }
    return x;
}

// The inverse of ColX: a character's left half gives the column before it, its right half the
// column after. With 8-pixel characters, target 3 gives column 0 and target 4 gives column 1. A
// negative target gives 0 and one past the text gives the line length.
size_t ColFromX(const EditState &st, std::string_view line, int target) {
    int x = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = (unsigned char)line[i];
        int nx = (c == '\t' && !Password(st)) ? NextTab(st, x) : x + CharW(st, c);
        if (target < (x + nx) / 2) return i;
        x = nx;
    }
    return line.size();
}

// The result is relative to the start of the line; callers add fmt.left and subtract xOffset to
// get a client coordinate.
int PosX(const EditState &st, size_t pos) {
    size_t l = st.buf.lineFromChar(pos);
    return ColX(st, st.buf.line(l), pos - st.buf.lineStart(l));
}

void DefaultRect(HWND hwnd, EditState &st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    st.fmt = rc;
    st.fmt.left += 1;
    st.fmt.right -= 1;
    // A single line moves down one pixel when the client is taller than the text: height 20 with
    // lineH 16 gives 1, height 16 gives 0.
    if (!Multi(st)) st.fmt.top += std::max(0, std::min(1, (int)(rc.bottom - st.lineH)));
    // A very narrow window would turn the rectangle inside out; it is collapsed to zero width
    // instead.
    if (st.fmt.right < st.fmt.left) st.fmt.right = st.fmt.left;
}

// Counts whole lines: a height of 40 with lineH 16 gives 2. The minimum of 1 keeps page scrolling
// moving in a tiny window.
int VisibleLines(const EditState &st) {
    return std::max(1, (st.fmt.bottom - st.fmt.top) / st.lineH);
}

// ---- Local heap -----------------------------------------------------------------------------

// Grows the text block to hold `bytes` plus the NUL; false when the heap cannot.
bool ReserveHeap(EditState &st, size_t bytes) {
    // With no block there is nothing to grow, and just the control's own maximum applies.
    if (!st.hText) return bytes <= edit::kMaxText;
    // The block tops out at 0x10000 bytes including the NUL, which leaves 65535 for text.
    if (bytes + 1 > 0x10000) return false;
    if (LocalSizeIn(st.heap, st.hText) >= bytes + 1) return true;
    // Grow with some slack so typing does not reallocate at every key.
    size_t want = std::min<size_t>(0x10000, std::max(bytes + 1, bytes + 1 + bytes / 8));
    if (LocalReAllocIn(st.heap, st.hText, (UINT)want, LMEM_MOVEABLE)) return true;
    // The heap may lack room for the slack and still have room for the text, so the exact size is
    // tried before giving up.
    return LocalReAllocIn(st.heap, st.hText, (UINT)(bytes + 1), LMEM_MOVEABLE) != 0;
}

void SyncHeap(EditState &st) {
    if (!st.hText) return;
    const std::string &t = st.buf.text();
    // Growing comes before locking because reallocation may move the block, which would leave an
    // earlier pointer stale.
    if (!ReserveHeap(st, t.size())) return;
    char *p = (char *)LocalLockIn(st.heap, st.hText);
    if (!p) return;
    memcpy(p, t.data(), t.size());
    p[t.size()] = 0;
    LocalUnlockIn(st.heap, st.hText);
}

// After EM_GETHANDLE the program may have written into the block: take its text in.
void Reconcile(HWND hwnd, EditState &st) {
    if (!st.handedOut || !st.hText) return;
    const char *p = (const char *)LocalLockIn(st.heap, st.hText);
    if (!p) return;
    // The program may have left no NUL in the block, so the search stops at the block's size.
    size_t n = strnlen(p, LocalSizeIn(st.heap, st.hText));
    // Comparing first avoids resetting the text and repainting at each message when nothing was
    // written. The length test runs first, so memcmp reads n bytes that exist on both sides.
    if (n != st.buf.size() || memcmp(p, st.buf.text().data(), n) != 0) {
        // Selection and modified flag are carried across setText, so taking in the program's text
        // does not by itself move the caret or mark the text as edited.
        size_t a = st.buf.anchor(), c = st.buf.caret();
        bool mod = st.buf.modified();
        st.buf.setText(std::string_view(p, n));
        st.buf.setSel(a, c);
        st.buf.setModified(mod);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    LocalUnlockIn(st.heap, st.hText);
}

void SetupHeap(EditState &st, HINSTANCE inst) {
    st.heap = inst;
    // One zeroed byte is a valid empty string. If the instance's heap gives no block, heap 0 is
    // tried; `heap` must name the heap that owns `hText`, as later calls pass the two together.
    st.hText = LocalAllocIn(st.heap, LMEM_MOVEABLE | LMEM_ZEROINIT, 1);
    if (!st.hText && st.heap) {
        st.heap = 0;
        st.hText = LocalAllocIn(0, LMEM_MOVEABLE | LMEM_ZEROINIT, 1);
    }
}

// ---- Scrolling and repainting --------------------------------------------------------------

void Invalidate(HWND hwnd, EditState &st) {
    // No erase is requested because Paint fills the whole client area itself. While redraw is off
    // nothing is queued; OnSetRedraw repaints everything when it is turned on again.
    if (st.redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

void InvalidateLines(HWND hwnd, EditState &st, size_t from, size_t to) {
    if (!st.redraw) return;
    if (from > to) std::swap(from, to);
    RECT rc;
    GetClientRect(hwnd, &rc);
    long top = st.fmt.top + ((long)from - (long)st.firstLine) * st.lineH;
    long bottom = st.fmt.top + ((long)to - (long)st.firstLine + 1) * st.lineH;
    RECT r{rc.left, (int)std::max<long>(top, rc.top), rc.right,
           (int)std::min<long>(bottom, rc.bottom)};
    if (r.bottom > r.top) InvalidateRect(hwnd, &r, FALSE);
}

// Measures each character of the text, so its cost grows with the text's length; UpdateBars calls
// it just for windows with a horizontal bar.
int MaxLineWidth(const EditState &st) {
    int w = 0;
    for (size_t l = 0; l < st.buf.lineCount(); ++l)
        w = std::max(w, ColX(st, st.buf.line(l), st.buf.lineLength(l)));
    return w;
}

void UpdateBars(HWND hwnd, EditState &st) {
    if (!st.redraw) return;
    DWORD style = Style(hwnd);
    if (style & WS_VSCROLL) {
        // The range ends at the last line's index, matching ScrollLines, which lets the last line
        // reach the top of the view.
        SetScrollRange(hwnd, SB_VERT, 0, (int)std::max<size_t>(st.buf.lineCount(), 1) - 1, FALSE);
        SetScrollPos(hwnd, SB_VERT, (int)st.firstLine, TRUE);
    }
    if (style & WS_HSCROLL) {
        int width = std::max(1, (int)(st.fmt.right - st.fmt.left));
        // The horizontal bar counts average characters, not pixels. A longest line of 300 in a
        // width of 200 with aveW 8 gives 100 / 8 + 1 = 13; the extra step covers the remainder of
        // the division.
        int range = std::max(0, (MaxLineWidth(st) - width) / std::max(1, st.aveW) + 1);
        SetScrollRange(hwnd, SB_HORZ, 0, range, FALSE);
        SetScrollPos(hwnd, SB_HORZ, st.xOffset / std::max(1, st.aveW), TRUE);
    }
}

// Scrolls so the caret is in view; true when the view moved.
bool EnsureCaretVisible(HWND hwnd, EditState &st) {
    size_t oldFirst = st.firstLine;
    int oldX = st.xOffset;
    size_t cl = st.buf.lineFromChar(st.buf.caret());
    if (Multi(st)) {
        size_t vis = (size_t)VisibleLines(st);
        if (cl < st.firstLine)
            st.firstLine = cl;
        else if (cl >= st.firstLine + vis)
            st.firstLine = cl - vis + 1;
    }
    int width = std::max(1, (int)(st.fmt.right - st.fmt.left));
    int cx = PosX(st, st.buf.caret());
    // Horizontally the view jumps an extra quarter width, so typing at the edge does not scroll at
    // each key. With width 200 and offset 0, a caret at 450 gives offset 301 and lands at 149.
    if (cx < st.xOffset)
        st.xOffset = std::max(0, cx - width / 4);
    else if (cx >= st.xOffset + width)
        st.xOffset = cx - width + width / 4 + 1;
    if (st.firstLine != oldFirst || st.xOffset != oldX) {
        Invalidate(hwnd, st);
        return true;
    }
    return false;
}

// Moves the view and leaves the caret where it is, so the caret may go out of sight. The line is
// clamped to the text, the horizontal offset just at 0, and a call that changes nothing neither
// repaints nor updates the bars.
void ScrollLines(HWND hwnd, EditState &st, long dy, long dxChars) {
    long maxFirst = (long)st.buf.lineCount() - 1;
    long first = std::clamp((long)st.firstLine + dy, 0L, std::max(0L, maxFirst));
    int x = std::max(0, st.xOffset + (int)dxChars * st.aveW);
    if ((size_t)first != st.firstLine || x != st.xOffset) {
        st.firstLine = (size_t)first;
        st.xOffset = x;
        Invalidate(hwnd, st);
        UpdateBars(hwnd, st);
    }
}

// ---- Painting -------------------------------------------------------------------------------

void DrawLine(HDC hdc, EditState &st, size_t l, int y, bool showSel, COLORREF text) {
    std::string_view line = st.buf.line(l);
    std::string masked;
    if (Password(st)) {
        // `line` becomes a view into `masked`, which therefore has to live as long as the drawing
        // loop. The length is unchanged, so selection positions still match.
        masked.assign(line.size(), st.pwChar);
        line = masked;
    }
    size_t ls = st.buf.lineStart(l);
    // A hidden selection becomes the empty range 0..0, which no position falls into.
    size_t s0 = showSel ? st.buf.selStart() : 0, s1 = showSel ? st.buf.selEnd() : 0;
    int x0 = st.fmt.left - st.xOffset;
    int x = 0;
    size_t i = 0;
    while (i < line.size()) {
        // x only grows, so nothing further along the line can be visible.
        if (x0 + x > st.fmt.right) break;
        size_t pos = ls + i;
        bool sel = pos >= s0 && pos < s1;
        // A tab prints no glyph; it just moves x, and when selected its gap is filled with the
        // highlight colour.
        if (line[i] == '\t' && !Password(st)) {
            int nx = NextTab(st, x);
            if (sel) {
                RECT r{x0 + x, y, x0 + nx, y + st.lineH};
                FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            x = nx;
            ++i;
            continue;
        }
        // A run of characters with the same selection state, up to the next tab.
        size_t j = i;
        int w = 0;
        // For a line starting at 10 with 12..14 selected, "abcdef" is drawn as the runs "ab", "cd"
        // and "ef".
        while (j < line.size() && line[j] != '\t' && ((ls + j >= s0 && ls + j < s1) == sel)) {
            w += CharW(st, (unsigned char)line[j]);
            ++j;
        }
        // Runs wholly left of the rectangle are not drawn, but their width is still added below so
        // that later runs land correctly.
        if (x0 + x + w >= st.fmt.left) {
            if (sel) {
                RECT r{x0 + x, y, x0 + x + w, y + st.lineH};
                FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                // Set again for each run because a selected run before it leaves the highlight
                // colour in the DC.
                SetTextColor(hdc, text);
            }
            TextOut(hdc, x0 + x, y, line.data() + i, (int)(j - i));
        }
        x += w;
        i = j;
    }
}

void Paint(HWND hwnd, EditState &st, HDC hdc) {
    HBRUSH brush = CtlColor(hwnd, hdc, CTLCOLOR_EDIT);
    // The text colour is read after CtlColor, since the parent sets it in the DC while answering
    // that message. A disabled control ignores the parent's choice.
    COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, brush);
    FontSelection font(hdc, st.font);
    // The background and highlight are already filled, so the glyphs must not paint their own
    // boxes over them.
    SetBkMode(hdc, TRANSPARENT);
    // Paired with RestoreDC below, so the clip to `fmt` does not outlast the text and caret.
    SaveDC(hdc);
    IntersectClipRect(hdc, st.fmt.left, st.fmt.top, st.fmt.right, st.fmt.bottom);
    // Without focus the selection is kept but not shown, unless ES_NOHIDESEL asks for it.
    bool showSel = st.focus || (st.style & ES_NOHIDESEL);
    int y = st.fmt.top;
    for (size_t l = st.firstLine; l < st.buf.lineCount() && y < st.fmt.bottom; ++l) {
        DrawLine(hdc, st, l, y, showSel, text);
        y += st.lineH;
    }
    if (st.focus) {
        size_t cl = st.buf.lineFromChar(st.buf.caret());
        // The subtraction below is unsigned, so a caret above the view has to be excluded first.
        if (cl >= st.firstLine) {
            int cy = st.fmt.top + (int)(cl - st.firstLine) * st.lineH;
            int cx = st.fmt.left - st.xOffset + PosX(st, st.buf.caret());
            if (cx >= st.fmt.left - 1 && cx <= st.fmt.right) {
                RECT cr{cx, cy, cx + 1, cy + st.lineH};
                FillRect(hdc, &cr, GetSysColorBrush(COLOR_WINDOWTEXT));
            }
        }
    }
    RestoreDC(hdc, -1);
}

// ---- Changes --------------------------------------------------------------------------------

// After the text changed: heap copy, view, notifications.
void AfterChange(HWND hwnd, EditState &st, size_t oldLines, size_t fromLine, bool notify) {
    // The heap is brought up to date before any notification, so a parent that reads the block on
    // EN_UPDATE finds the new text. EN_UPDATE goes out before the repaint is requested, EN_CHANGE
    // after it.
    SyncHeap(st);
    bool scrolled = EnsureCaretVisible(hwnd, st);
    if (notify) Notify(hwnd, EN_UPDATE);
    // A scroll has already invalidated the whole client area. Otherwise, a changed line count
    // shifts the lines below the edit, so repainting runs to the end of the longer text, which
    // also wipes lines that vanished. With an equal count, repainting stops at the caret's line.
    if (!scrolled) {
        if (st.buf.lineCount() != oldLines)
            InvalidateLines(hwnd, st, fromLine, std::max(oldLines, st.buf.lineCount()) + 1);
        else
            InvalidateLines(hwnd, st, fromLine, st.buf.lineFromChar(st.buf.caret()));
    }
    UpdateBars(hwnd, st);
    if (notify) Notify(hwnd, EN_CHANGE);
}

// Replaces the selection; user edits respect ES_READONLY. Returns whether the text changed.
bool ReplaceSel(HWND hwnd, EditState &st, std::string t, bool typing, bool user) {
    // EM_REPLACESEL comes in with `user` false, so a program can still change a read-only control.
    if (user && (st.style & ES_READONLY)) return false;
    size_t oldLines = st.buf.lineCount();
    // Taken before the edit, because afterwards the old selection start is gone.
    size_t fromLine = st.buf.lineFromChar(st.buf.selStart());
    // Make room in the heap first; cut the new text to what the heap can still take.
    bool heapShort = false;
    size_t keep = st.buf.size() - (st.buf.selEnd() - st.buf.selStart());
    // Only the part the limit would admit needs heap room: with limit 100, 98 bytes of text and 3
    // selected, 95 stay and at most 5 can go in. Text already over the limit gives 0.
    size_t ins = std::min(t.size(), st.buf.limit() > keep ? st.buf.limit() - keep : 0);
    if (!ReserveHeap(st, keep + ins)) {
        // Binary search for the longest prefix the heap can hold. The midpoint rounds up so the
        // loop ends: with lo 4 and hi 5 it tries 5, whereas rounding down would try 4 forever. A
        // successful probe leaves the block grown, so the room it found is still there afterwards.
        size_t lo = 0, hi = ins;
        while (lo < hi) {
            size_t mid = (lo + hi + 1) / 2;
            if (ReserveHeap(st, keep + mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        t.resize(lo);
        heapShort = true;
    }
    EditBuffer::Replace r = st.buf.replaceSel(t, typing);
    st.goalX = -1;
    // An edit that changed nothing sends neither EN_UPDATE nor EN_CHANGE, though the space
    // notifications below may still follow.
    if (r.changed) AfterChange(hwnd, st, oldLines, fromLine, true);
    if (heapShort || (r.truncated && st.buf.limit() >= edit::kMaxText))
        Notify(hwnd, EN_ERRSPACE);
    else if (r.truncated)
        Notify(hwnd, EN_MAXTEXT);
    return r.changed;
}

void SetSelection(HWND hwnd, EditState &st, size_t anchor, size_t caret, bool scroll) {
    // Lines of the old and the new selection both need repainting, one to remove the highlight and
    // caret, the other to draw them; hence the line numbers are taken on both sides of setSel.
    size_t a0 = st.buf.lineFromChar(st.buf.selStart()), a1 = st.buf.lineFromChar(st.buf.selEnd());
    st.buf.setSel(anchor, caret);
    size_t b0 = st.buf.lineFromChar(st.buf.selStart()), b1 = st.buf.lineFromChar(st.buf.selEnd());
    // When the view moved, EnsureCaretVisible has already invalidated everything and just the
    // scroll bars are left to update.
    if (!(scroll && EnsureCaretVisible(hwnd, st))) {
        InvalidateLines(hwnd, st, std::min(a0, b0), std::max(a1, b1));
    } else {
        UpdateBars(hwnd, st);
    }
}

// Extending keeps the anchor and moves the caret end; otherwise both ends land on pos, which
// clears the selection.
void MoveCaret(HWND hwnd, EditState &st, size_t pos, bool extend) {
    SetSelection(hwnd, st, extend ? st.buf.anchor() : pos, pos, true);
}

// ---- Clipboard ------------------------------------------------------------------------------

void Copy(HWND hwnd, EditState &st) {
    // Masked text is not put on the clipboard, and an empty selection leaves the clipboard's
    // contents as they were.
    if (!st.buf.hasSel() || Password(st)) return;
    std::string s = st.buf.selectedText();
    if (!OpenClipboard(hwnd)) return;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)s.size() + 1);
    char *p = h ? (char *)GlobalLock(h) : nullptr;
    if (p) {
        memcpy(p, s.data(), s.size());
        p[s.size()] = 0;
        GlobalUnlock(h);
        // The clipboard is emptied once the new block is filled, so a failed allocation keeps the
        // old contents.
        EmptyClipboard();
        // On success the clipboard owns the block and it must not be freed here; on failure it is
        // still ours.
        if (!SetClipboardData(CF_TEXT, h)) GlobalFree(h);
    } else if (h) {
        GlobalFree(h);
    }
    CloseClipboard();
}

void Paste(HWND hwnd, EditState &st) {
    if (st.style & ES_READONLY) return;
    if (!OpenClipboard(hwnd)) return;
    std::string s;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char *p = (const char *)GlobalLock(h)) {
            // The block may be larger than its text or lack a NUL, so the length is bounded by the
            // block's size.
            s.assign(p, strnlen(p, GlobalSize(h)));
            GlobalUnlock(h);
        }
    }
    // Closed before the text is inserted, because ReplaceSel notifies the parent, which may want
    // to open the clipboard itself.
    CloseClipboard();
    // A single line takes the text up to the first line break.
    if (!Multi(st)) {
        size_t e = s.find_first_of("\r\n");
        if (e != std::string::npos) s.resize(e);
    }
    // Empty text is ignored, so pasting "\r\nab" into a single line leaves the selection in place
    // instead of deleting it.
    if (!s.empty()) ReplaceSel(hwnd, st, std::move(s), false, true);
}

void Clear(HWND hwnd, EditState &st) {
    // ReplaceSel makes the read-only check, so a cut in a read-only control just copies.
    if (st.buf.hasSel()) ReplaceSel(hwnd, st, std::string(), false, true);
}

void Undo(HWND hwnd, EditState &st) {
    if (!st.buf.canUndo() || (st.style & ES_READONLY)) return;
    size_t oldLines = st.buf.lineCount();
    st.buf.undo();
    SyncHeap(st);
    st.goalX = -1;
    AfterChange(hwnd, st, oldLines, 0, true);
    Invalidate(hwnd, st);
}

// ---- Mouse ----------------------------------------------------------------------------------

size_t PosFromPoint(EditState &st, POINT p) {
    long row = p.y - st.fmt.top;
    // Rows above the rectangle round away from zero: with lineH 16, row -1 gives (-1 - 15) / 16 =
    // -1, where plain division would give 0. Dragging just above the text thus reaches the
    // previous line, and MoveCaret scrolls it into view.
    long line = (long)st.firstLine + (row >= 0 ? row / st.lineH : (row - st.lineH + 1) / st.lineH);
    line = std::clamp(line, 0L, (long)st.buf.lineCount() - 1);
    if (!Multi(st)) line = 0;
    std::string_view text = st.buf.line((size_t)line);
    return st.buf.lineStart((size_t)line) + ColFromX(st, text, p.x - st.fmt.left + st.xOffset);
}

// ---- Keyboard -------------------------------------------------------------------------------

bool KeyDown(HWND hwnd, EditState &st, int vk) {
    // The `ctl::` prefix is needed because this function hides the key-state helper of the same
    // name.
    bool shift = ctl::KeyDown(VK_SHIFT), ctrl = ctl::KeyDown(VK_CONTROL);
    // `b` follows the live buffer, while `caret` and `cl` keep their values from before the key.
    const EditBuffer &b = st.buf;
    size_t caret = b.caret();
    size_t cl = b.lineFromChar(caret);
    auto lineEnd = [&](size_t l) { return b.lineStart(l) + b.lineLength(l); };
    auto vertical = [&](long delta) {
        if (!Multi(st)) return;
        // The first vertical move remembers the caret's pixel position and later ones aim for it,
        // so passing through a short line does not lose the column. Edits, clicks and horizontal
        // moves reset it to -1.
        if (st.goalX < 0) st.goalX = PosX(st, caret);
        long target = std::clamp((long)cl + delta, 0L, (long)b.lineCount() - 1);
        size_t pos = b.lineStart((size_t)target) + ColFromX(st, b.line((size_t)target), st.goalX);
        int keep = st.goalX;
        // A page move also shifts the view by the same distance, so the caret tends to stay on its
        // row. With 100 lines and 10 visible, firstLine goes no further than 90 here.
        if (delta < -1 || delta > 1) {
            long first = std::clamp((long)st.firstLine + delta, 0L,
                                    std::max(0L, (long)b.lineCount() - VisibleLines(st)));
            if ((size_t)first != st.firstLine) {
                st.firstLine = (size_t)first;
                Invalidate(hwnd, st);
            }
        }
        MoveCaret(hwnd, st, pos, shift);
        st.goalX = keep;
    };
    switch (vk) {
        case VK_LEFT:
            st.goalX = -1;
            // A plain arrow key with a selection collapses it to the near edge and does not step
            // further; Shift or Ctrl makes the key move from the caret.
            if (!shift && b.hasSel() && !ctrl)
                MoveCaret(hwnd, st, b.selStart(), false);
            else
                MoveCaret(hwnd, st, ctrl ? b.wordLeft(caret) : b.prevChar(caret), shift);
            return true;
        case VK_RIGHT:
            st.goalX = -1;
            if (!shift && b.hasSel() && !ctrl)
                MoveCaret(hwnd, st, b.selEnd(), false);
            else
                MoveCaret(hwnd, st, ctrl ? b.wordRight(caret) : b.nextChar(caret), shift);
            return true;
        case VK_UP:
            // A single line has no rows to move between, so Up and Down act as Left and Right.
            if (!Multi(st)) return KeyDown(hwnd, st, VK_LEFT);
            vertical(-1);
            return true;
        case VK_DOWN:
            if (!Multi(st)) return KeyDown(hwnd, st, VK_RIGHT);
            vertical(1);
            return true;
        // In a single-line control `vertical` does nothing, yet the key still counts as handled.
        case VK_PRIOR: vertical(-(long)VisibleLines(st)); return true;
        case VK_NEXT: vertical((long)VisibleLines(st)); return true;
        case VK_HOME:
            st.goalX = -1;
            MoveCaret(hwnd, st, ctrl ? 0 : b.lineStart(cl), shift);
            return true;
        case VK_END:
            st.goalX = -1;
            MoveCaret(hwnd, st, ctrl ? b.size() : lineEnd(cl), shift);
            return true;
        case VK_DELETE:
            if (shift) {
                Copy(hwnd, st);
                Clear(hwnd, st);
            } else if (!(st.style & ES_READONLY)) {
                if (b.hasSel()) {
                    Clear(hwnd, st);
                } else if (caret < b.size()) {
                    // Deleting forward selects up to the next character position and replaces that
                    // with nothing, so it shares the undo, heap and notification path of other
                    // edits.
                    SetSelection(hwnd, st, caret, b.nextChar(caret), false);
                    ReplaceSel(hwnd, st, std::string(), false, true);
                }
            }
            return true;
        case VK_INSERT:
            if (ctrl)
                Copy(hwnd, st);
            else if (shift)
                Paste(hwnd, st);
            else
                st.overwrite = !st.overwrite;
            return true;
    }
    // False sends the key on to DefWindowProc.
    return false;
}

void Char(HWND hwnd, EditState &st, unsigned char c) {
    switch (c) {
        case 0x03: Copy(hwnd, st); return;   // Ctrl+C
        case 0x16: Paste(hwnd, st); return;  // Ctrl+V
        case 0x18:
            Copy(hwnd, st);
            Clear(hwnd, st);
            return;                         // Ctrl+X
        case 0x1A: Undo(hwnd, st); return;  // Ctrl+Z
        case 0x08:
            if (st.style & ES_READONLY) return;
            if (st.buf.hasSel()) {
                Clear(hwnd, st);
            } else if (st.buf.caret() > 0) {
                size_t oldLines = st.buf.lineCount();
                // Worked out before deleting: removing a line break joins two lines, and
                // repainting must then begin on the upper one.
                size_t from = st.buf.lineFromChar(st.buf.prevChar(st.buf.caret()));
                st.buf.deleteBack();
                st.goalX = -1;
                AfterChange(hwnd, st, oldLines, from, true);
            }
            return;
        case '\r':
            // Lines break at CR LF, so Enter inserts both characters, and a '\n' arriving on its
            // own is dropped below.
            if (Multi(st) && !(st.style & ES_READONLY)) ReplaceSel(hwnd, st, "\r\n", true, true);
            return;
        case '\n': return;
        case '\t':
            if (Multi(st)) ReplaceSel(hwnd, st, "\t", true, true);
            return;
        default: break;
    }
    if (c < 0x20 || c == 0x7F) return;
    // AnsiUpper and AnsiLower change a NUL-terminated string in place, hence the second byte.
    char s[2] = {(char)c, 0};
    if (st.style & ES_UPPERCASE)
        AnsiUpper(s);
    else if (st.style & ES_LOWERCASE)
        AnsiLower(s);
    if (st.overwrite && !st.buf.hasSel()) {
        size_t p = st.buf.caret();
        size_t l = st.buf.lineFromChar(p);
        // Overwriting selects the character at the caret so that ReplaceSel swaps it. At the end
        // of a line nothing is selected, so typing there inserts and does not eat the line break.
        if (p < st.buf.lineStart(l) + st.buf.lineLength(l)) st.buf.setSel(p, p + 1);
    }
    ReplaceSel(hwnd, st, std::string(s, 1), true, true);
}

// Replaces the whole text and returns the view to the top left without notifying the parent;
// OnSetText sends its own notifications.
void SetTextFrom(HWND hwnd, EditState &st, std::string_view t) {
    st.buf.setText(t);
    st.buf.setModified(false);
    st.firstLine = 0;
    st.xOffset = 0;
    st.goalX = -1;
    SyncHeap(st);
    Invalidate(hwnd, st);
    UpdateBars(hwnd, st);
}

// Positions past the end mean the end of the text: with 20 characters, 0xFFFF becomes 20.
size_t Clamp16(WORD v, size_t size) { return v > size ? size : v; }

}  // namespace

bool EditInCombo(HWND edit) {
    HWND parent = GetParent(edit);
    if (!parent) return false;
    // Room for "combobox" and its NUL; a longer class name is cut short and still does not match.
    char cls[16] = {};
    GetClassName(parent, cls, sizeof cls);
    return lstrcmpi(cls, "combobox") == 0;
}

namespace {

// ---- EditWndProc: one handler per message ------------------------------------------------------

LRESULT OnCreate(HWND hwnd, EditState &st, LPARAM lParam) {
    EditBuffer &b = st.buf;
    auto *cs = (CREATESTRUCT *)lParam;
    // The order counts: DefaultRect needs lineH from Measure, and SyncHeap needs the block from
    // SetupHeap.
    Measure(hwnd, st);
    SetTabs(st, 0, nullptr);
    DefaultRect(hwnd, st);
    SetupHeap(st, cs ? cs->hInstance : 0);
    // The name may be an integer resource id in place of a pointer, which must not be read as
    // text.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) b.setText(cs->lpszName);
    SyncHeap(st);
    UpdateBars(hwnd, st);
    return 0;
}

LRESULT OnSize(HWND hwnd, EditState &st) {
    if (!st.fmtSet) DefaultRect(hwnd, st);
    EnsureCaretVisible(hwnd, st);
    UpdateBars(hwnd, st);
    Invalidate(hwnd, st);
    return 0;
}

LRESULT OnPaint(HWND hwnd, EditState &st) {
    PaintClient(hwnd, [&](HDC hdc) {
        // BeginPaint and EndPaint run even with redraw off, because they validate the window;
        // without them WM_PAINT would keep coming back.
        if (st.redraw) Paint(hwnd, st, hdc);
    });
    return 0;
}

LRESULT OnSetRedraw(HWND hwnd, EditState &st, WPARAM wParam) {
    st.redraw = wParam != 0;
    if (st.redraw) {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateBars(hwnd, st);
    }
    return 0;
}

LRESULT OnSetFont(HWND hwnd, EditState &st, WPARAM wParam, LPARAM lParam) {
    st.font = (HFONT)wParam;
    // Line height and widths come first, as the rectangle, the caret's place and the scroll ranges
    // are computed from them.
    Measure(hwnd, st);
    if (!st.fmtSet) DefaultRect(hwnd, st);
    EnsureCaretVisible(hwnd, st);
    UpdateBars(hwnd, st);
    if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnSetFocus(HWND hwnd, EditState &st) {
    st.focus = true;
    // Caret and selection are drawn according to `focus`, so gaining or losing it needs a repaint.
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, EN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, EditState &st) {
    st.focus = false;
    // Ends a drag in progress, so the mouse capture does not outlive the focus.
    EndTracking(st.tracking);
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, EN_KILLFOCUS);
    return 0;
}

LRESULT OnSetText(HWND hwnd, EditState &st, LPARAM lParam) {
    SetTextFrom(hwnd, st, lParam ? (const char *)lParam : "");
    // A multi-line control does not report text set by the program.
    if (!Multi(st)) {
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
    }
    return TRUE;
}

LRESULT OnGetText(EditState &st, WPARAM wParam, LPARAM lParam) {
    EditBuffer &b = st.buf;
    if (!lParam || wParam == 0) return 0;
    // wParam counts the NUL: a size of 10 copies at most 9 characters. The return value leaves the
    // NUL out.
    size_t n = std::min(b.size(), (size_t)wParam - 1);
    memcpy((char *)lParam, b.text().data(), n);
    ((char *)lParam)[n] = 0;
    return (LRESULT)n;
}

LRESULT OnLButtonDown(HWND hwnd, EditState &st, WPARAM wParam, LPARAM lParam) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    // The casts to short keep the sign; while the mouse is captured, coordinates can be negative.
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    size_t pos = PosFromPoint(st, p);
    st.goalX = -1;
    // A click sets the anchor, Shift+click keeps the old one, and mouse moves while tracking then
    // extend from it.
    MoveCaret(hwnd, st, pos, (wParam & MK_SHIFT) != 0);
    BeginTracking(hwnd, st.tracking);
    return 0;
}

LRESULT OnLButtonDblClk(HWND hwnd, EditState &st, LPARAM lParam) {
    // The press before it may have gone while another window had the focus.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    EditBuffer &b = st.buf;
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    size_t s, e;
    b.wordAt(PosFromPoint(st, p), s, e);
    SetSelection(hwnd, st, s, e, true);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, EditState &st, LPARAM lParam) {
    if (st.tracking) {
        POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
        MoveCaret(hwnd, st, PosFromPoint(st, p), true);
    }
    return 0;
}

LRESULT OnChar(HWND hwnd, EditState &st, WPARAM wParam) {
    if (wParam == '\t' && !Multi(st)) return 0;
    // In a combo box's field these two keys were already passed to the combo as WM_KEYDOWN.
    if ((wParam == '\r' || wParam == 0x1B) && EditInCombo(hwnd)) return 0;
    Char(hwnd, st, (unsigned char)wParam);
    return 0;
}

// Serves both bars: positions are lines for the vertical bar and average characters for the
// horizontal one. The request becomes a target `to`, and ScrollLines gets the difference and
// clamps it.
LRESULT OnVScroll(HWND hwnd, EditState &st, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditBuffer &b = st.buf;
    bool v = msg == WM_VSCROLL;
    int code = (int)LOWORD(wParam);
    long pos = (short)LOWORD(lParam);
    long page = v ? VisibleLines(st) : std::max(1L, (long)(st.fmt.right - st.fmt.left) / st.aveW);
    long cur = v ? (long)st.firstLine : st.xOffset / st.aveW;
    long to = cur;
    switch (code) {
        case SB_LINEUP: to = cur - 1; break;
        case SB_LINEDOWN: to = cur + 1; break;
        case SB_PAGEUP: to = cur - page; break;
        case SB_PAGEDOWN: to = cur + page; break;
        case SB_TOP: to = 0; break;
        case SB_BOTTOM: to = v ? (long)b.lineCount() - 1 : MaxLineWidth(st) / st.aveW; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: to = pos; break;
        // Other codes neither scroll nor notify.
        default: return 0;
    }
    if (v)
        ScrollLines(hwnd, st, to - cur, 0);
    else
        ScrollLines(hwnd, st, 0, to - cur);
    Notify(hwnd, v ? EN_VSCROLL : EN_HSCROLL);
    return 0;
}

LRESULT OnUndo(HWND hwnd, EditState &st) {
    EditBuffer &b = st.buf;
    if (!b.canUndo()) return FALSE;
    Undo(hwnd, st);
    return TRUE;
}

LRESULT OnSetSel(HWND hwnd, EditState &st, WPARAM wParam, LPARAM lParam) {
    EditBuffer &b = st.buf;
    WORD s = LOWORD(lParam), e = HIWORD(lParam);
    // A start of -1 removes the selection and leaves the caret where it is. Otherwise the start
    // becomes the anchor and the end the caret, and wParam 0 asks to scroll the caret into view.
    if ((short)s == -1) {
        SetSelection(hwnd, st, b.caret(), b.caret(), wParam == 0);
        return TRUE;
    }
    SetSelection(hwnd, st, Clamp16(s, b.size()), Clamp16(e, b.size()), wParam == 0);
    return TRUE;
}

LRESULT OnLineIndex(EditState &st, WPARAM wParam) {
    EditBuffer &b = st.buf;
    long line = (short)LOWORD(wParam);
    // -1 asks about the line holding the caret.
    if (line < 0) line = (long)b.lineFromChar(b.caret());
    if (!Multi(st)) return line == 0 ? 0 : -1;
    if ((size_t)line >= b.lineCount()) return -1;
    return (LRESULT)b.lineStart((size_t)line);
}

LRESULT OnLineFromChar(EditState &st, WPARAM wParam) {
    EditBuffer &b = st.buf;
    long pos = (short)LOWORD(wParam);
    if (pos < 0) return (LRESULT)b.lineFromChar(b.selStart());
    return (LRESULT)b.lineFromChar(std::min((size_t)(WORD)wParam, b.size()));
}

LRESULT OnLineLength(EditState &st, WPARAM wParam) {
    EditBuffer &b = st.buf;
    // -1 asks for the unselected characters on the lines the selection touches: in "hello world"
    // with 2..5 selected that is 2 before plus 6 after, 8 in all.
    if ((short)LOWORD(wParam) < 0) {
        size_t l0 = b.lineFromChar(b.selStart()), l1 = b.lineFromChar(b.selEnd());
        return (LRESULT)((b.selStart() - b.lineStart(l0)) +
                         (b.lineStart(l1) + b.lineLength(l1) - b.selEnd()));
    }
    return (LRESULT)b.lineLength(b.lineFromChar(std::min((size_t)(WORD)wParam, b.size())));
}

LRESULT OnGetLine(EditState &st, WPARAM wParam, LPARAM lParam) {
    EditBuffer &b = st.buf;
    if (!lParam) return 0;
    size_t line = Multi(st) ? (size_t)(WORD)wParam : 0;
    if (line >= b.lineCount()) return 0;
    // The caller puts the buffer's capacity in its first word, so it must be read before the text
    // overwrites it. No NUL is added; the caller relies on the returned count.
    WORD cap;
    memcpy(&cap, (const void *)lParam, sizeof cap);
    std::string_view t = b.line(line);
    size_t n = std::min<size_t>(cap, t.size());
    memcpy((char *)lParam, t.data(), n);
    return (LRESULT)n;
}

LRESULT OnLineScroll(HWND hwnd, EditState &st, LPARAM lParam) {
    if (!Multi(st)) return FALSE;
    ScrollLines(hwnd, st, (short)LOWORD(lParam), (short)HIWORD(lParam));
    return TRUE;
}

LRESULT OnScroll(HWND hwnd, EditState &st, WPARAM wParam) {
    if (!Multi(st)) return FALSE;
    long before = (long)st.firstLine;
    long d = 0;
    switch (wParam) {
        case SB_LINEUP: d = -1; break;
        case SB_LINEDOWN: d = 1; break;
        case SB_PAGEUP: d = -VisibleLines(st); break;
        case SB_PAGEDOWN: d = VisibleLines(st); break;
        default: return FALSE;
    }
    ScrollLines(hwnd, st, d, 0);
    return MAKELRESULT((WORD)((long)st.firstLine - before), TRUE);
}

LRESULT OnSetRect(HWND hwnd, EditState &st, UINT msg, LPARAM lParam) {
    if (lParam) {
        st.fmt = *(const RECT *)lParam;
        st.fmtSet = true;
    } else {
        // A null rectangle goes back to the default one, which follows the window's size again.
        st.fmtSet = false;
        DefaultRect(hwnd, st);
    }
    EnsureCaretVisible(hwnd, st);
    if (msg == EM_SETRECT) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnSetTabStops(HWND hwnd, EditState &st, WPARAM wParam, LPARAM lParam) {
    if (!Multi(st)) return FALSE;
    SetTabs(st, (int)wParam, (const int *)lParam);
    Invalidate(hwnd, st);
    return TRUE;
}

LRESULT OnSetReadOnly(HWND hwnd, WPARAM wParam) {
    DWORD style = Style(hwnd);
    style = wParam ? (style | ES_READONLY) : (style & ~(DWORD)ES_READONLY);
    // Just the window's style is written; `st.style` picks it up when EditWndProc handles the next
    // message.
    SetWindowLong(hwnd, GWL_STYLE, (LONG_PTR)style);
    return TRUE;
}

LRESULT OnSetHandle(HWND hwnd, EditState &st, WPARAM wParam) {
    HLOCAL h = (HLOCAL)wParam;
    if (!h) return 0;
    // The handle must belong to the control's own heap. If it cannot be locked, the current text
    // and block stay.
    const char *p = (const char *)LocalLockIn(st.heap, h);
    if (!p) return 0;
    // The text is copied out and the block unlocked first, because SetTextFrom writes it back
    // through SyncHeap, which locks the block again and may grow it.
    std::string t(p, strnlen(p, LocalSizeIn(st.heap, h)));
    LocalUnlockIn(st.heap, h);
    // The control now owns the new block and frees it at WM_NCDESTROY; the old one goes here,
    // unless the program handed back the same handle.
    if (st.hText && st.hText != h) LocalFreeIn(st.heap, st.hText);
    st.hText = h;
    SetTextFrom(hwnd, st, t);
    return 0;
}

// True when the key was handled; the rest go on to the default handling.
bool OnKeyDown(HWND hwnd, EditState &st, WPARAM wParam, LPARAM lParam) {
    if (EditInCombo(hwnd)) {
        // The combo box's keys: open, close and step through its list.
        switch (wParam) {
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT:
            case VK_F4:
            case VK_RETURN:
            case VK_ESCAPE:
                SendMessage(GetParent(hwnd), WM_KEYDOWN, wParam, lParam);
                // Enter and Escape also go on to the default handling after the combo has seen
                // them.
                if (wParam != VK_RETURN && wParam != VK_ESCAPE) return true;
                break;
        }
    }
    return KeyDown(hwnd, st, (int)wParam);
}

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled before the lookup below, so a dying window does not get a fresh record. The heap
    // block is freed while the record that names it still exists.
    if (msg == WM_NCDESTROY) {
        if (EditState *st = s_edit.get(hwnd))
            if (st->hText) LocalFreeIn(st->heap, st->hText);
        s_edit.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    EditState *stp = s_edit.get(hwnd);
    // The record is made at the first message, whichever it is, so handlers can count on having
    // one. It is held by pointer in the map, so `st` stays valid when other edit windows are
    // added.
    if (!stp) {
        stp = s_edit.create(hwnd);
        stp->style = Style(hwnd);
        stp->buf = EditBuffer((stp->style & ES_MULTILINE) != 0);
    }
    EditState &st = *stp;
    st.style = Style(hwnd);
    // Runs before dispatch so that handlers see any text the program wrote into the block since
    // the last message.
    Reconcile(hwnd, st);
    EditBuffer &b = st.buf;
    switch (msg) {
        case WM_CREATE: return OnCreate(hwnd, st, lParam);
        case WM_SIZE: return OnSize(hwnd, st);
        case WM_PAINT: return OnPaint(hwnd, st);
        // Claims the background as erased, since Paint fills it; a separate erase would flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SETREDRAW: return OnSetRedraw(hwnd, st, wParam);
        case WM_SETFONT: return OnSetFont(hwnd, st, wParam, lParam);
        case WM_GETFONT: return st.font;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            if (Multi(st))
                code |= DLGC_WANTALLKEYS;
            else if (EditInCombo(hwnd) && SendMessage(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_SETFOCUS: return OnSetFocus(hwnd, st);
        case WM_KILLFOCUS: return OnKillFocus(hwnd, st);

        case WM_SETTEXT: return OnSetText(hwnd, st, lParam);
        case WM_GETTEXT: return OnGetText(st, wParam, lParam);
        case WM_GETTEXTLENGTH: return (LRESULT)b.size();

        case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, st, wParam, lParam);
        case WM_LBUTTONDBLCLK: return OnLButtonDblClk(hwnd, st, lParam);
        case WM_MOUSEMOVE: return OnMouseMove(hwnd, st, lParam);
        case WM_LBUTTONUP: EndTracking(st.tracking); return 0;

        case WM_KEYDOWN:
            if (OnKeyDown(hwnd, st, wParam, lParam)) return 0;
            break;
        case WM_SYSKEYDOWN:
            if (wParam == VK_BACK) {
                Undo(hwnd, st);
                return 0;
            }
            if (EditInCombo(hwnd) && (wParam == VK_DOWN || wParam == VK_UP)) {
                SendMessage(GetParent(hwnd), WM_SYSKEYDOWN, wParam, lParam);
                return 0;
            }
            break;
        case WM_SYSCHAR:
            // Alt+Backspace was already handled as undo at WM_SYSKEYDOWN; its character message is
            // swallowed here so the default handling does not see it.
            if (wParam == VK_BACK) return 0;
            break;
        case WM_CHAR: return OnChar(hwnd, st, wParam);

        case WM_VSCROLL:
        case WM_HSCROLL: return OnVScroll(hwnd, st, msg, wParam, lParam);

        case WM_CUT:
            Copy(hwnd, st);
            Clear(hwnd, st);
            return 0;
        case WM_COPY: Copy(hwnd, st); return 0;
        case WM_PASTE: Paste(hwnd, st); return 0;
        case WM_CLEAR: Clear(hwnd, st); return 0;
        case WM_UNDO:
        case EM_UNDO: return OnUndo(hwnd, st);
        case EM_CANUNDO: return b.canUndo() ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER: b.clearUndo(); return 0;

        case EM_GETSEL: return (LRESULT)MAKELONG(b.selStart(), b.selEnd());
        case EM_SETSEL: return OnSetSel(hwnd, st, wParam, lParam);
        case EM_REPLACESEL:
            ReplaceSel(hwnd, st, lParam ? (const char *)lParam : "", false, false);
            return 0;
        case EM_GETMODIFY: return b.modified() ? TRUE : FALSE;
        case EM_SETMODIFY: b.setModified(wParam != 0); return 0;
        case EM_LIMITTEXT: b.setLimit((size_t)(WORD)wParam); return 0;
        case EM_GETLINECOUNT: return (LRESULT)b.lineCount();
        case EM_LINEINDEX: return OnLineIndex(st, wParam);
        case EM_LINEFROMCHAR: return OnLineFromChar(st, wParam);
        case EM_LINELENGTH: return OnLineLength(st, wParam);
        case EM_GETLINE: return OnGetLine(st, wParam, lParam);
        case EM_GETFIRSTVISIBLELINE: return Multi(st) ? (LRESULT)st.firstLine : 0;
        case EM_LINESCROLL: return OnLineScroll(hwnd, st, lParam);
        case EM_SCROLL: return OnScroll(hwnd, st, wParam);
        case EM_GETTHUMB: return (LRESULT)st.firstLine;
        case EM_GETRECT:
            if (lParam) *(RECT *)lParam = st.fmt;
            return 0;
        case EM_SETRECT:
        case EM_SETRECTNP: return OnSetRect(hwnd, st, msg, lParam);
        case EM_SETTABSTOPS: return OnSetTabStops(hwnd, st, wParam, lParam);
        case EM_SETPASSWORDCHAR:
            st.pwChar = (char)wParam;
            Invalidate(hwnd, st);
            return 0;
        case EM_SETREADONLY: return OnSetReadOnly(hwnd, wParam);
        case EM_FMTLINES: return TRUE;  // no soft line breaks are ever inserted
        case EM_GETHANDLE:
            // The block must hold the current text before the program gets the handle; from then
            // on Reconcile watches it for changes.
            SyncHeap(st);
            st.handedOut = true;
            return st.hText;
        case EM_SETHANDLE: return OnSetHandle(hwnd, st, wParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace plat::ctl
