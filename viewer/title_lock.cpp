// The title lock: the pane's window procedure, locking from the selection or a file type's
// auto lock, removal, and locking again after the view's look changed.
#include "viewer/title_lock.h"

#include <cstring>

#include "app/pending.h"
#include "app/resource.h"
#include "viewer/selection.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"
#include "viewer/wrap_lines.h"

namespace {

// A twentieth of an inch in pixels, 96 / 20 = 4 at 96 dpi; 96 is assumed while the layout holds no
// resolution. Painting, the line limit and the pane's height all use it, so the rows fit the pane.
int TopMargin() { return (g_view.layout.logPixelsY > 0 ? g_view.layout.logPixelsY : 96) / 20; }

// The most lines a title may hold in the view: two text rows stay below it, and the height
// fits 16 bits.
LONG MaxTitleLines(HWND view) {
    RECT c;
    GetClientRect(view, &c);
    int lh = g_view.lineHeight > 0 ? g_view.lineHeight : 1;
    // The current title's height is added back, so the limit does not shrink because a title is
    // already up.
    int textHeight =
        g_view.layout.text.bottom - g_view.layout.text.top + g_view.titleLock.titleHeight;
    // With 400 pixels, 16-pixel rows and a margin of 4, 394 / 16 gives 24 rows, less 2 is 22. A
    // small view gives zero or less, which LockTitleLines refuses.
    LONG lines = (textHeight - TopMargin() - 2) / lh - 2;
    if (lines > 32000 / lh) lines = 32000 / lh;
    return lines;
}

void GreyTitleUnlock(BOOL grey) {
    if (g_app.frame && GetMenu(g_app.frame))
        EnableMenuItem(GetMenu(g_app.frame), IDM_TITLEUNLOCK,
                       MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
}

// A pane can be painted while another view is current, so the text, font and horizontal column
// come from the live context or from the view's own WinData.
void PaintTitle(HWND pane) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(pane, &ps);
    HWND view = GetParent(pane);
    WinData *wd = ViewWinData(view);
    BOOL live = view == g_view.current;
    const TitleLock &lock = live || !wd ? g_view.titleLock : wd->titleLock;
    HFONT font = live || !wd ? g_view.look.font : wd->look.font;
    int h = live || !wd ? g_file.hColumn : wd->file.hColumn;
    int lineHeight = g_view.lineHeight > 0 ? g_view.lineHeight : 1;
    HGDIOBJ old = SelectObject(dc, font ? font : (HFONT)GetStockObject(OEM_FIXED_FONT));
    // g_view.lineHeight belongs to the current view; for another view the row height is measured
    // from the font just selected.
    if (!live) {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        lineHeight = tm.tmHeight + tm.tmExternalLeading;
    }
    const char *text = lock.titleText ? (const char *)GlobalLock(lock.titleText) : nullptr;
    int left = (g_view.layout.logPixelsX > 0 ? g_view.layout.logPixelsX : 96) / 20;
    if (text) {
        const char *p = text;
        for (int i = 0; i < lock.titleLines; ++i) {
            const char *lf = strchr(p, '\n');
            int len = lf ? (int)(lf - p) : (int)strlen(p);
            // The title follows the horizontal scroll: the first h characters are skipped, and a
            // line no longer than that draws nothing.
            if (len > h) TextOut(dc, left, i * lineHeight + TopMargin(), p + h, len - h);
            // For "ab", LF, NUL, p moves on 4 to the next line. Without an LF it stops on the NUL,
            // so remaining rows come out empty.
            p += len + (lf ? 2 : 0);  // the LF and its NUL
        }
        GlobalUnlock(lock.titleText);
    }
    RECT rc;
    GetClientRect(pane, &rc);
    MoveTo(dc, 0, rc.bottom - 1);
    LineTo(dc, rc.right, rc.bottom - 1);
    SelectObject(dc, old);
    EndPaint(pane, &ps);
}

}  // namespace

LRESULT QUENTITLEWNDPROC(HWND pane, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: PaintTitle(pane); return 0;
        case WM_DESTROY: {
            HWND view = GetParent(pane);
            TitleLock *lock = nullptr;
            // The pane is matched by handle, since its record is live or saved depending on which
            // view is current. Zeroing titleText after the free keeps RemoveTitle from freeing it
            // again.
            if (view == g_view.current && g_view.titleLock.titlePane == pane)
                lock = &g_view.titleLock;
            else if (WinData *wd = ViewWinData(view); wd && wd->titleLock.titlePane == pane)
                lock = &wd->titleLock;
            if (lock && lock->titleText) {
                GlobalFree(lock->titleText);
                lock->titleText = 0;
            }
            GreyTitleUnlock(TRUE);
            return 0;
        }
    }
    return DefWindowProc(pane, msg, wParam, lParam);
}

void PlaceTitlePane(HWND view) {
    HWND pane = g_view.titleLock.titlePane;
    if (!pane || !IsWindow(pane) || GetParent(pane) != view) return;
    MoveWindow(pane, 0, 0, g_view.layout.text.right, g_view.titleLock.titleHeight, TRUE);
}

void RemoveTitle(HWND view) {
    HWND pane = g_view.titleLock.titlePane;
    g_view.titleLock.titleHeight = 0;
    if (pane && IsWindow(pane)) DestroyWindow(pane);
    // DestroyWindow has already run WM_DESTROY, which frees the text; this covers a pane that was
    // gone before.
    if (g_view.titleLock.titleText) GlobalFree(g_view.titleLock.titleText);
    g_view.titleLock = TitleLock{};
    // The saved record must be cleared too, or it would keep a destroyed window and a freed block.
    if (WinData *wd = ViewWinData(view)) wd->titleLock = g_view.titleLock;
    LayoutView(view);
}

BOOL LockTitleLines(HWND view, LONG first, LONG last) {
    if (!view || view != g_view.current || !g_view.fileLoaded || first < 1) return FALSE;
    if (last < first) last = first;
    // The end is clipped only once the file's last line is known; a start beyond it then fails the
    // next test.
    if (g_fb.eofReached && g_fb.lastLine != kEndLine && last > g_fb.lastLine) last = g_fb.lastLine;
    if (last < first) return FALSE;
    // From here on a failure leaves the view without a title, as the old one is gone.
    if (g_view.titleLock.titlePane) RemoveTitle(view);
    LONG fit = MaxTitleLines(view);
    if (fit < 1) return FALSE;
    if (last - first + 1 > fit) last = first + fit - 1;
    ViewSelection saved = g_selection;
    // CollectSelection is given no range, so the lines are put in g_selection for the call, as
    // whole lines (state 1).
    g_selection = ViewSelection{first, last, 1, -1, 1};
    DWORD length = 0;
    HGLOBAL text = CollectSelection(view, kSelectionTitle, &length);
    // The user's own selection stays as it was (a lock again after a change of look).
    g_selection = saved;
    if (WinData *wd = ViewWinData(view)) wd->selection = saved;
    if (saved.state != 0) EnableSelectionItems(TRUE);
    if (!text) return FALSE;
    // Lines past the file's end were not gathered.
    const char *p = (const char *)GlobalLock(text);
    int lines = 0;
    for (DWORD i = 0; i < length; ++i)
        if (p[i] == '\n') ++lines;
    GlobalUnlock(text);
    if (lines == 0) {
        GlobalFree(text);
        return FALSE;
    }
    TitleLock &lock = g_view.titleLock;
    // The lock owns the block from here; WM_DESTROY or RemoveTitle frees it.
    lock.titleText = text;
    lock.titleFirstLine = first;
    lock.titleLines = (INT16)lines;
    // Three 16-pixel lines at 96 dpi take 48 + 4 + 2 = 54; the pane's last pixel row holds the
    // dividing line.
    lock.titleHeight = (INT16)(g_view.lineHeight * lines + TopMargin() + 2);
    // The layout runs once the height is set and before the pane exists, because the pane takes
    // its width from it.
    LayoutView(view);
    lock.titlePane =
        CreateWindow(TITLE_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, g_view.layout.text.right,
                     lock.titleHeight, view, 0, g_app.instance, nullptr);
    // Copied only now, so that the saved record includes the pane's handle.
    if (WinData *wd = ViewWinData(view)) wd->titleLock = lock;
    GreyTitleUnlock(FALSE);
    InvalidateRect(view, nullptr, TRUE);
    return TRUE;
}

void ViewTitleLock(HWND view) {
    if (!view || (view != g_view.current && !RestoreViewState(view, FALSE))) return;
    if (g_selection.state == 0) return;
    if (WrapActive()) {
        // The pane shows rows of whole lines; wrapped rows are not.
        MessageBox(view, "Title Lock is not available while lines are wrapped.", nullptr,
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    LONG a = g_selection.startLine, b = g_selection.endLine;
    // The selection may run upwards, its start below its end.
    if (a > b) std::swap(a, b);
    if (g_view.titleLock.titlePane) RemoveTitle(view);
    LockTitleLines(view, a, b);
    Deselect(view);
}

void ViewTitleUnlock(HWND view) {
    if (!view || (view != g_view.current && !RestoreViewState(view, FALSE))) return;
    if (!g_view.titleLock.titlePane) return;
    RemoveTitle(view);
    RefreshView(view);
}

void AutoLockTitle(HWND view, LONG first, LONG last) {
    if (WrapActive() || !LockTitleLines(view, first, last)) return;
    g_file.topLine = first + g_view.titleLock.titleLines;
    SyncPage(FALSE);
    InvalidateRect(view, nullptr, TRUE);
}

void RelockTitle(HWND view) {
    if (!g_view.titleLock.titlePane || view != g_view.current) return;
    // The range is read before RemoveTitle clears it: first 5 with 3 lines gives last 7.
    // LockTitleLines limits it again, so a taller font may keep fewer lines.
    LONG first = g_view.titleLock.titleFirstLine;
    LONG last = first + g_view.titleLock.titleLines - 1;
    RemoveTitle(view);
    LockTitleLines(view, first, last);
}
