// The view window: QUENMDICHILDWNDPROC, opening a file into a new view, saving and restoring
// the live view state through each window's WinData, the layout of the client area, closing,
// minimised titles, and the right-button information window.
#include "viewer/view_window.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/dialog_color.h"
#include "app/find_pattern.h"
#include "app/pending.h"
#include "app/resource.h"
#include "app/settings.h"
#include "app/shell_hooks.h"
#include "viewer/date_text.h"
#include "viewer/doc_windows.h"
#include "viewer/file_types.h"
#include "viewer/find_next_file.h"
#include "viewer/follow_mode.h"
#include "viewer/format_page.h"
#include "viewer/paint_view.h"
#include "viewer/scroll.h"
#include "viewer/selection.h"
#include "viewer/status_line.h"
#include "viewer/title_lock.h"
#include "viewer/utf8_text.h"
#include "viewer/view_commands.h"
#include "viewer/view_keys.h"
#include "viewer/wrap_lines.h"

ViewContext g_view;
ViewSelection g_selection;
ViewHooks g_viewHooks;

namespace {

int ViewMessage(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    g_view.messageBoxUp = TRUE;
    int r = MessageBox(owner, text, caption, type);
    g_view.messageBoxUp = FALSE;
    return r;
}

LPCSTR BaseName(LPCSTR path) {
    LPCSTR name = path;
    for (LPCSTR p = path; *p; ++p)
        if (*p == '\\' || *p == ':' || *p == '/') name = p + 1;
    return name;
}

HBRUSH ClassBrush(HWND w) { return (HBRUSH)GetClassWord(w, GCW_HBRBACKGROUND); }

// The widest line number the view's file can show, grouped: a file of N bytes has at most
// N + 1 lines (in hex mode fewer), and a line number is a LONG. Never narrower than
// "99,999,999", so small files keep the inch-wide area.
void WidestLineNumber(HWND window, LPSTR out, int size) {
    WinData *wd = ViewWinData(window);
    int64_t most = wd ? wd->file.fileSize + 1 : 0;
    if (most > 0x7FFFFFFF) most = 0x7FFFFFFF;
    // Digit for digit a row of nines is the widest number of that length.
    int64_t nines = 99999999;
    while (nines < most) nines = nines * 10 + 9;
    GroupNumber(nines, out, size);
}

// The layout of a view's client area (see LayoutView) into l.
void ComputeLayout(HWND window, BOOL vBarShown, int titleHeight, ViewLayout &l) {
    RECT c;
    GetClientRect(window, &c);
    l.client = c;
    if (!l.logPixelsX) {
        HDC dc = GetDC(window);
        l.logPixelsX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
        l.logPixelsY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc) ReleaseDC(window, dc);
        if (l.logPixelsX <= 0) l.logPixelsX = 96;
        if (l.logPixelsY <= 0) l.logPixelsY = 96;
    }
    l.vScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    l.hScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int px = l.logPixelsX, py = l.logPixelsY;
    const int statusTop = c.bottom - py / 4;
    l.status = {px / 20, statusTop, c.right - (vBarShown ? 0 : l.vScrollWidth), c.bottom};
    l.text = {px / 20, py / 20 + titleHeight, c.right - (vBarShown ? l.vScrollWidth : 0),
              statusTop - l.hScrollHeight};
    if (l.text.bottom < l.text.top) l.text.bottom = l.text.top;
    if (l.text.right < l.text.left) l.text.right = l.text.left;
    l.hScroll = {0, statusTop - l.hScrollHeight, c.right, statusTop};
    if (vBarShown)
        l.vScroll = {l.text.right, 0, l.text.right + l.vScrollWidth, l.text.bottom};
    else
        l.vScroll = {c.right - l.vScrollWidth, statusTop, c.right, c.bottom};
    const int right = l.status.right;
    auto fit = [right](RECT r) {
        if (r.right > right) r.right = r.left;
        return r;
    };
    l.pie = fit({l.status.left, statusTop + 1, l.status.left + px / 4, c.bottom - 1});
    int lineLeft = l.status.left + px / 4 + px / 10;
    // The widths of "Line:" and of the widest line number in the status font.
    int labelWidth = 5 * 8, numberWidth = 10 * 8;
    HDC dc = GetDC(window);
    if (dc) {
        HGDIOBJ old =
            SelectObject(dc, g_app.systemFixedFont ? g_app.systemFixedFont
                                                   : (HFONT)GetStockObject(OEM_FIXED_FONT));
        labelWidth = LOWORD(GetTextExtent(dc, "Line:", 5));
        char widest[40];
        WidestLineNumber(window, widest, sizeof widest);
        numberWidth = LOWORD(GetTextExtent(dc, widest, lstrlen(widest)));
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    // The line number's area is an inch wide, or wider when an inch cannot hold the label and
    // the file's widest line number: the position bitmap drawn after it would cover its last
    // digits.
    int lineWidth = px;
    if (labelWidth + numberWidth + px / 20 > lineWidth)
        lineWidth = labelWidth + numberWidth + px / 20;
    l.lineNumber = fit({lineLeft, statusTop + 1 + py / 20, lineLeft + lineWidth, c.bottom});
    l.lineNumberValueX = lineLeft + labelWidth;
    int posLeft = lineLeft + lineWidth + px / 10;
    l.positionBitmap = fit({posLeft, statusTop + 1, posLeft + px / 4, c.bottom - 1});
    int stripLeft = posLeft + px / 4 + px / 10;
    l.stripBitmap = fit({stripLeft, statusTop + 1, stripLeft + px / 4, c.bottom - 1});
    int textLeft = stripLeft + px / 4 + px / 8;
    l.fileText = {textLeft, l.lineNumber.top, right, c.bottom};
    if (l.fileText.right < l.fileText.left) l.fileText.right = l.fileText.left;
}

void MoveOwnBars(const ViewLayout &l, HWND vBar, HWND hBar) {
    if (vBar)
        MoveWindow(vBar, l.vScroll.left, l.vScroll.top, l.vScroll.right - l.vScroll.left,
                   l.vScroll.bottom - l.vScroll.top, TRUE);
    if (hBar)
        MoveWindow(hBar, l.hScroll.left, l.hScroll.top, l.hScroll.right - l.hScroll.left,
                   l.hScroll.bottom - l.hScroll.top, TRUE);
}

// Loads the view's font into a DC of the window and measures it.
void MeasureFor(HWND window) {
    HDC dc = GetDC(window);
    if (!dc) return;
    HGDIOBJ old = SelectObject(
        dc, g_view.look.font ? g_view.look.font : (HFONT)GetStockObject(OEM_FIXED_FONT));
    MeasureViewFont(dc);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

void ClearSelectionHook() { g_selection = ViewSelection{}; }
void MarkViewClosingHook() { g_view.closingWindow = g_view.current; }

// Posted to a view whose file the buffer could not index ("File too large."): the view closes
// once the message that found it has ended.
constexpr UINT kCloseTooLarge = WM_USER + 41;
void CloseViewHook() {
    if (g_view.closingWindow) PostMessage(g_view.closingWindow, kCloseTooLarge, 0, 0);
}

// Posted to the current view when a block read could not open its file: the focus rule is run
// for it once the message that read has ended (a view is not closed under its own handling).
constexpr UINT kRecheckViewFile = WM_USER + 40;

// The live file block is the current view's own (not a file being opened into a new view).
bool LiveFileIsCurrentViews() {
    return g_view.current && g_view.winData && g_view.fileLoaded && !g_view.openingFile &&
           lstrcmp(g_view.winData->file.path, g_file.path) == 0;
}

// The buffer found the current view's file changed and started again at line 1: what the
// focus rule drops with the old place goes too, and the whole view (status line included) is
// drawn again.
// Set when the buffer started again because the file changed under it (a live log).
BOOL s_fileRestarted;

void FileRestartedHook() {
    s_fileRestarted = TRUE;
    if (!LiveFileIsCurrentViews()) return;
    g_view.winData->fileTime = g_file.fileTime;
    // A followed file is shown from its end again once the next paint walks there.
    if (g_view.position.follow) g_file.topLine = kEndLine;
    g_selection = ViewSelection{};
    if (g_view.bars.vScroll) SetScrollPos(g_view.bars.vScroll, SB_CTL, 0, TRUE);
    g_view.lastTopPercent = g_view.lastBottomPercent = -1;
    InvalidateRect(g_view.current, nullptr, TRUE);
}

// Makes a view that is not current the current one for a message that acts on it (a key, a
// scroll step), keeping the current view's place in its record first. Refused while the live
// buffer is in the middle of something (the mode question of a file being opened, a view's
// message box): the message is then dropped rather than acting on another view's block.
BOOL MakeViewCurrent(HWND window) {
    if (window == g_view.current) return TRUE;
    if (g_modeQuestion.questionUp || g_modeQuestion.openingNewView || g_view.messageBoxUp)
        return FALSE;
    if (LiveFileIsCurrentViews() && IsWindow(g_view.current)) SaveViewState(g_view.current);
    return RestoreViewState(window, FALSE);
}

// The viewer's blocks locked for one message of a view. The program's loop locks them around
// every message it dispatches, but a view also gets messages sent outside it (the platform
// sends activations and cooks input inside GetMessage): those lock the blocks here, and unlock
// them again when the message is done.
class MessageBlocksLock {
public:
    MessageBlocksLock()
        : locked_(!g_viewer.blockBuffer && g_viewer.hBlockBuffer && LockViewerBlocks()) {}
    ~MessageBlocksLock() {
        if (locked_) UnlockViewerBlocks();
    }
    MessageBlocksLock(const MessageBlocksLock &) = delete;
    MessageBlocksLock &operator=(const MessageBlocksLock &) = delete;

private:
    bool locked_;
};

constexpr UINT kCloseUnreadableView = WM_USER + 42;

void FileUnreadableHook(LPCSTR text) {
    if (LiveFileIsCurrentViews())
        PostMessage(g_view.current, kCloseUnreadableView, 0, (LPARAM)text);
}

void FileVanishedHook() {
    if (LiveFileIsCurrentViews()) PostMessage(g_view.current, kRecheckViewFile, 0, 0);
}

// The settings' view font and colours for a view that has none of its own yet.
void DefaultLook() {
    g_view.look.font =
        g_settings.Font.handle ? g_settings.Font.handle : (HFONT)GetStockObject(OEM_FIXED_FONT);
    g_view.look.textColor = g_settings.TextColor;
    g_view.look.backColor = g_app.viewBackColor ? g_app.viewBackColor : g_settings.BackgndColor;
    g_view.look.backBrush = g_app.viewBackBrush;
    if (g_view.look.textColor == g_view.look.backColor) {
        g_view.look.textColor = RGB(0, 0, 0);
        g_view.look.backColor = RGB(255, 255, 255);
    }
}

void FinishClose(HWND window, HGLOBAL handle) {
    if (window == g_view.current) {
        g_view.current = 0;
        g_view.winData = nullptr;
        HWND next = AnyViewWindow();
        if (next) {
            if (!RestoreViewState(next, TRUE)) g_view.fileLoaded = FALSE;
        } else {
            g_view.fileLoaded = FALSE;
        }
    }
    if (handle) {
        GlobalUnlock(handle);
        GlobalFree(handle);
    }
    if (g_view.closingWindow == window) g_view.closingWindow = 0;
    if (DocWindowCount() == 0) {
        if (g_viewHooks.menuStateReset) g_viewHooks.menuStateReset();
    } else if (g_settings.NextFile.tile && g_app.mdiClient) {
        SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
    }
}

void ShowInfo(HWND view, LPARAM lParam) {
    if (!g_view.infoWindow) return;
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    char text[96];
    InfoText(p, text, sizeof text);
    SetWindowText(g_view.infoWindow, text);
}

void StartInfo(HWND view, LPARAM lParam) {
    const RECT &s = g_view.layout.status;
    g_view.infoWindow =
        CreateWindow("Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, s.left, s.top, s.right - s.left,
                     s.bottom - s.top, view, (HMENU)VIEW_INFO_ID, g_app.instance, nullptr);
    if (!g_view.infoWindow) return;
    SetCapture(view);
    ShowInfo(view, lParam);
}

void EndInfo() {
    if (!g_view.infoWindow) return;
    DestroyWindow(g_view.infoWindow);
    g_view.infoWindow = 0;
    ReleaseCapture();
}

void StatusClick(HWND view, LPARAM lParam) {
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    const ViewLayout &l = g_view.layout;
    if (PtInRect(&l.stripBitmap, p)) {
        PostMessage(g_app.frame, WM_COMMAND, IDM_STRIP, 0);
    } else if (PtInRect(&l.lineNumber, p)) {
        PostMessage(g_app.frame, WM_COMMAND, IDM_GOTOLINE, 0);
    } else if (PtInRect(&l.positionBitmap, p)) {
        int middle = (l.positionBitmap.left + l.positionBitmap.right) / 2;
        SendMessage(view, WM_KEYDOWN, p.x > middle ? VK_NEXT : VK_PRIOR, 1);
    }
}

int OnCreate(HWND hwnd) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WinData));
    WinData *wd = handle ? (WinData *)GlobalLock(handle) : nullptr;
    if (!wd) {
        if (handle) GlobalFree(handle);
        ReportFatal("Critical memory shortage. Cannot continue.");
        return -1;
    }
    SetWindowLong(hwnd, VIEW_EXTRA_WINDATA, (LONG_PTR)wd);
    SetWindowLong(hwnd, VIEW_EXTRA_HANDLE, (LONG_PTR)handle);
    wd->window = hwnd;
    AddDocWindow(hwnd);
    g_view.current = hwnd;
    g_view.winData = wd;
    g_view.fileLoaded = TRUE;
    g_view.bars.vBarShown = g_view.vBarOption;
    g_view.titleLock.titlePane = 0;
    g_view.titleLock.titleText = 0;
    g_view.titleLock.titleLines = 0;
    g_view.titleLock.titleHeight = 0;
    g_view.lastTopPercent = g_view.lastBottomPercent = -1;
    ViewLayout &l = g_view.layout;
    l = ViewLayout{};
    ComputeLayout(hwnd, g_view.bars.vBarShown, 0, l);
    g_view.bars.vScroll = CreateWindow(
        "scrollbar", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, l.vScroll.left, l.vScroll.top,
        l.vScroll.right - l.vScroll.left, l.vScroll.bottom - l.vScroll.top, hwnd,
        (HMENU)VIEW_VSCROLL_ID, g_app.instance, nullptr);
    if (g_view.bars.vScroll) SetScrollRange(g_view.bars.vScroll, SB_CTL, 0, 100, FALSE);
    g_view.bars.hScroll = CreateWindow(
        "scrollbar", nullptr, WS_CHILD | WS_VISIBLE | SBS_HORZ, l.hScroll.left, l.hScroll.top,
        l.hScroll.right - l.hScroll.left, l.hScroll.bottom - l.hScroll.top, hwnd,
        (HMENU)VIEW_HSCROLL_ID, g_app.instance, nullptr);
    if (g_view.bars.hScroll) SetScrollRange(g_view.bars.hScroll, SB_CTL, 0, 256, FALSE);
    MeasureFor(hwnd);
    SaveViewState(hwnd);
    HFILE f = _lopen(wd->file.path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f != HFILE_ERROR) {
        wd->fileTime = _lfiletime(f);
        _lclose(f);
    }
    if (g_app.splash && IsWindow(g_app.splash)) ShellStartSplashTimer();
    AddWindowKind(hwnd, g_app.bitmaps[BMP_MENUVIEW]);
    return 0;
}

void OnDestroy(HWND hwnd) {
    if (g_view.infoWindow && GetParent(g_view.infoWindow) == hwnd) g_view.infoWindow = 0;
    if (g_app.shuttingDown) return;
    BOOL listed = RemoveDocWindow(hwnd);
    RemoveWindowKind(hwnd);
    if (listed && g_view.closingWindow != hwnd) {
        // Destroyed other than by CloseView (the frame's Close All, the MDI client).
        HGLOBAL handle = (HGLOBAL)GetWindowLong(hwnd, VIEW_EXTRA_HANDLE);
        SetWindowLong(hwnd, VIEW_EXTRA_WINDATA, 0);
        SetWindowLong(hwnd, VIEW_EXTRA_HANDLE, 0);
        FinishClose(hwnd, handle);
    }
}

void OnSize(HWND hwnd, WPARAM type) {
    if (type == SIZE_MINIMIZED) {
        WinData *wd = ViewWinData(hwnd);
        if (wd) SetWindowText(hwnd, BaseName(wd->file.path));
        if (g_settings.NextFile.tile && g_app.mdiClient)
            PostMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
        return;
    }
    if (type == SIZE_MAXHIDE) return;
    if (hwnd == g_view.current) {
        InvalidateRect(hwnd, &g_view.layout.status, TRUE);
        InvalidateRect(hwnd, &g_view.layout.hScroll, TRUE);
        InvalidateRect(hwnd, &g_view.layout.vScroll, TRUE);
        LayoutView(hwnd);
        MoveOwnBars(g_view.layout, g_view.bars.vScroll, g_view.bars.hScroll);
        // The page's rows change with the text area's height: draw them again too.
        InvalidateRect(hwnd, nullptr, TRUE);
    } else if (WinData *wd = ViewWinData(hwnd)) {
        ViewLayout l{};
        ComputeLayout(hwnd, wd->bars.vBarShown, wd->titleLock.titleHeight, l);
        MoveOwnBars(l, wd->bars.vScroll, wd->bars.hScroll);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void OnPaint(HWND hwnd) {
    g_view.openingFile = FALSE;
    if (g_view.infoWindow && GetParent(g_view.infoWindow) == hwnd) {
        ValidateRect(hwnd, nullptr);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    if (IsRectEmpty(&ps.rcPaint) || g_app.fatalInProgress) {
        EndPaint(hwnd, &ps);
        return;
    }
    if (g_view.printing) {
        g_view.repaintDue = TRUE;
        EndPaint(hwnd, &ps);
        return;
    }
    HWND other = 0;
    LONG asideLine = 0;
    WORD asideColumn = 0, asideLength = 0;
    if (hwnd == g_view.current) {
        if (g_view.look.backBrush) SetClassWord(hwnd, GCW_HBRBACKGROUND, g_view.look.backBrush);
        LayoutView(hwnd);
    } else {
        other = g_view.current;
        BOOL otherBar = g_view.bars.vBarShown;
        if (other) {
            SaveViewState(other);
            asideLine = g_fb.foundLine;
            asideColumn = g_fb.foundColumn;
            asideLength = g_fb.foundLength;
        }
        if (!RestoreViewStateEx(hwnd, TRUE, TRUE)) {
            EndPaint(hwnd, &ps);
            if (other && IsWindow(other)) RestoreViewState(other, TRUE);
            CloseView(hwnd);
            return;
        }
        if (other && otherBar != g_view.bars.vBarShown)
            MoveOwnBars(g_view.layout, g_view.bars.vScroll, 0);
    }
    MeasureViewFont(dc);
    HGDIOBJ oldFont = SelectObject(dc, g_view.look.font);
    MeasureViewFont(dc);
    SelectObject(dc, oldFont);
    if (g_view.fileLoaded) PaintView(dc);
    RECT paint = ps.rcPaint;
    EndPaint(hwnd, &ps);
    // A paint over the title pane's place brings the pane up to date too.
    HWND pane = g_view.titleLock.titlePane;
    RECT paneRect = {0, 0, g_view.layout.text.right, g_view.titleLock.titleHeight}, meet;
    if (pane && IsWindow(pane) && IntersectRect(&meet, &paint, &paneRect)) {
        InvalidateRect(pane, &meet, TRUE);
        UpdateWindow(pane);
    }
    if (g_app.splash && IsWindow(g_app.splash)) ShellRemoveSplash();
    if (other && IsWindow(other)) {
        RestoreViewState(other, TRUE);
        g_fb.foundLine = asideLine;
        g_fb.foundColumn = asideColumn;
        g_fb.foundLength = asideLength;
        FormatPage();
    }
}

void OnSetFocus(HWND hwnd) {
    if (g_viewHooks.enableBarCombo)
        g_viewHooks.enableBarCombo();
    else if (g_app.barCombo)
        EnableWindow(g_app.barCombo, TRUE);
    if (!g_view.openingFile && !g_modeQuestion.questionUp && !g_view.messageBoxUp) {
        BOOL force = g_view.recheckFile;
        g_view.recheckFile = FALSE;
        if (!RestoreViewState(hwnd, force)) return;
    }
    if (g_viewHooks.menuStateForView) g_viewHooks.menuStateForView();
}

void OnKillFocus(HWND hwnd) {
    if (g_view.openingFile || g_modeQuestion.questionUp || g_view.messageBoxUp) return;
    if (hwnd != g_view.current) return;
    if (g_fb.foundLine) {
        // The found match is not kept when the view loses the focus.
        g_fb.foundLine = 0;
        g_fb.foundColumn = 0;
        g_fb.foundLength = 0;
        FormatPage();
        InvalidateRect(hwnd, &g_view.layout.text, TRUE);
    }
    SaveViewState(hwnd);
}

}  // namespace

WinData *ViewWinData(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    char name[32];
    if (!GetClassName(window, name, sizeof name) || lstrcmpi(name, VIEW_CLASS) != 0) return nullptr;
    return (WinData *)GetWindowLong(window, VIEW_EXTRA_WINDATA);
}

HWND AnyViewWindow() {
    int index = 0;
    return NextDocWindow(&index, VIEW_CLASS);
}

int HexColumnToByte(int c) {
    int b;
    if (c < 10)
        b = 0;
    else if (c <= 32)
        b = (c - 10) / 3;
    else if (c <= 35)
        b = 7;
    else if (c <= 59)
        b = (c - 36) / 3 + 8;
    else if (c == 60)
        b = 15;
    else
        b = c - 61;
    return b > 15 ? 15 : b;
}

void InfoText(POINT p, LPSTR out, int size) {
    const RECT &t = g_view.layout.text;
    if (p.x < t.left) p.x = t.left;
    if (p.x >= t.right) p.x = t.right - 1;
    if (p.y < t.top) p.y = t.top;
    if (p.y >= t.bottom) p.y = t.bottom - 1;
    int lh = g_view.lineHeight > 0 ? g_view.lineHeight : 1;
    int cw = g_view.charWidth > 0 ? g_view.charWidth : 1;
    int row = (p.y - t.top) / lh;
    LONG line = RowLine(row);
    if (g_fb.eofReached && line > g_fb.lastLine) line = g_fb.lastLine;
    int column = g_file.hColumn + (p.x - t.left) / cw;  // 0-based display column
    // A wrapped row starts further into its line.
    if (WrapActive() && row < (int)g_page.rowColumn.size()) column += g_page.rowColumn[row];
    int64_t offset = LineOffset(line);
    if (g_viewModes.hex) {
        offset += HexColumnToByte(column);
    } else if (g_viewModes.binary) {
        offset += column;
    } else {
        // Display columns back to bytes of the line: tabs cover several columns, a UTF-8
        // character several bytes.
        WORD start = LineStart(line);
        if (start != kLineTableEnd)
            offset += ByteOfColumn((const char *)g_viewer.blockBuffer + start, g_viewModes.tabSize,
                                   column + 1, g_view.look.utf8 != 0);
    }
    if (g_file.fileSize > 0 && offset > g_file.fileSize - 1) offset = g_file.fileSize - 1;
    if (offset < 0) offset = 0;
    snprintf(out, size, "Line:%ld  Char:%d  FileOffset: %llXh      ", (long)line, column + 1,
             (unsigned long long)offset);
}

void LayoutView(HWND window) {
    if (!window) return;
    ComputeLayout(window, g_view.bars.vBarShown, g_view.titleLock.titleHeight, g_view.layout);
    MeasureFor(window);
    PlaceTitlePane(window);
}

void RefreshView(HWND window) {
    if (!window || !IsWindow(window)) return;
    ResetPage();
    FormatPage();
    RelockTitle(window);
    InvalidateRect(window, nullptr, TRUE);
}

void SaveViewState(HWND window) {
    if (!g_view.fileLoaded || !window || !IsWindow(window)) return;
    WinData *wd = g_view.winData;
    if (!wd || wd->window != window) {
        wd = ViewWinData(window);
        if (!wd) return;
        if (wd->window != window) {
            ReportFatal("Error saving WinData");
            return;
        }
    }
    wd->file = g_file;
    wd->modes = g_viewModes;
    wd->selection = g_selection;
    wd->look = g_view.look;
    wd->titleLock = g_view.titleLock;
    wd->bars = g_view.bars;
    wd->position = g_view.position;
    wd->topOffset = g_file.fileSize == 0 ? 0 : LineOffset(g_file.topLine);
}

BOOL RestoreViewState(HWND window, BOOL force) { return RestoreViewStateEx(window, force, FALSE); }

BOOL RestoreViewStateEx(HWND window, BOOL force, BOOL painting) {
    if (!g_view.winData) {
        if (!AnyViewWindow()) return FALSE;
        force = TRUE;
    }
    WinData *wd = ViewWinData(window);
    if (!wd) return FALSE;
    if (wd == g_view.winData && !force) {
        LayoutView(window);
        return TRUE;
    }
    if (wd->window != window) {
        ReportFatal("I'm confused and I can't take it anymore.");
        return FALSE;
    }
    HFILE f = _lopen(wd->file.path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR) {
        // The file vanished or can no longer be read: the view goes (a paint closes it once
        // its painting has ended).
        if (!painting) CloseView(window);
        return FALSE;
    }
    int64_t length = _lfilelength(f);
    int64_t mtime = _lfiletime(f);
    _lclose(f);
    char date[16];
    FormatDateText(mtime, date, sizeof date);
    BOOL changed = lstrcmp(date, wd->file.dateText) != 0 || length != wd->file.fileSize ||
                   (wd->fileTime && mtime != wd->fileTime);
    if (changed) {
        lstrcpyn(wd->file.dateText, date, sizeof wd->file.dateText);
        wd->file.fileSize = length < 0 ? 0 : length;
        wd->file.topLine = 1;
        wd->file.blockOffset = 0;
        wd->topOffset = 0;
        wd->selection = ViewSelection{};
        if (wd->bars.vScroll) SetScrollPos(wd->bars.vScroll, SB_CTL, 0, TRUE);
    }
    wd->fileTime = mtime;
    wd->file.fileTime = mtime;
    g_file = wd->file;
    g_viewModes = wd->modes;
    g_selection = wd->selection;
    g_view.look = wd->look;
    g_view.titleLock = wd->titleLock;
    g_view.bars = wd->bars;
    g_view.position = wd->position;
    if (wd->look.backBrush) SetClassWord(window, GCW_HBRBACKGROUND, wd->look.backBrush);
    g_view.current = window;
    g_view.winData = wd;
    g_view.fileLoaded = TRUE;
    g_view.lastTopPercent = g_view.lastBottomPercent = -1;
    LayoutView(window);
    int64_t top = wd->topOffset;
    if (ResetBuffer(FALSE) < 0) return FALSE;
    if (top > 0 && GotoOffset(top) < 0) return FALSE;
    if (changed && g_view.position.follow) {
        // A followed file that changed while its view was in the background: its end.
        g_file.topLine = kEndLine;
        if (SyncPage(FALSE) < 0) return FALSE;
    }
    FormatPage();
    g_view.paintedTop = g_file.topLine;
    g_view.paintedBottom = g_file.topLine + g_fb.pageLines;
    return TRUE;
}

void CloseView(HWND window) {
    if (!window || !IsWindow(window) || GetParent(window) != g_app.mdiClient) return;
    if (!IsDocWindowOfClass(window, VIEW_CLASS)) return;
    HGLOBAL handle = (HGLOBAL)GetWindowLong(window, VIEW_EXTRA_HANDLE);
    g_view.closingWindow = window;
    if (g_view.infoWindow && GetParent(g_view.infoWindow) == window) EndInfo();
    ShowWindow(window, SW_HIDE);
    SendMessage(window, WM_SETREDRAW, FALSE, 0);
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SendMessage(g_app.mdiClient, WM_MDIDESTROY, window, 0);
    RemoveWindowKind(window);
    RemoveDocWindow(window);
    FinishClose(window, handle);
}

// Runs the current-file rule for a file whose first page is already loaded. Closing the
// previous current view restores another view's state (or none) into the live context, so the
// new file's block, modes and look are kept aside across the rule and its page is read again
// when the live state was replaced. The rule runs this late so that a file that cannot be
// opened (or whose mode question is cancelled) leaves the previous window as it was.
static void ApplyNewFileRule() {
    FileBlock file = g_file;
    ViewModes modes = g_viewModes;
    ViewSelection selection = g_selection;
    ViewLook look = g_view.look;
    HWND current = g_view.current;
    WinData *winData = g_view.winData;
    BOOL loaded = g_view.fileLoaded;
    ShellApplyCurrentFileRule(0);
    if (g_view.current == current && g_view.winData == winData && g_view.fileLoaded == loaded)
        return;
    g_file = file;
    g_viewModes = modes;
    g_selection = selection;
    g_view.look = look;
    g_fb.foundLine = 0;
    g_fb.foundColumn = 0;
    g_fb.foundLength = 0;
    g_modeQuestion.openingNewView = TRUE;
    ResetBuffer(FALSE);
    g_modeQuestion.openingNewView = FALSE;
}

namespace {

// The modes a file type gives its files: hex, binary and strip; with hex the type's show all,
// with binary its CR = new line and show CR/LF; its tab size (0 or less counts as 1).
void ApplyFileType(const FileTypeInfo &type) {
    g_viewModes.hex = type.hex != 0;
    g_viewModes.binary = type.binary != 0;
    g_viewModes.stripBit7 = type.strip != 0;
    g_viewModes.showAll = type.hex && type.showAll;
    g_viewModes.crNewLine = type.binary && type.crNewLine;
    g_view.look.showCrLf = type.binary && type.showCrLf;
    g_viewModes.tabSize = type.tab > 0 ? type.tab : 1;
}

}  // namespace

int OpenViewWindow(LPCSTR path, HWND fromDialog, BOOL fromSearch) {
    if (!path || !path[0]) return -1;
    HWND previous = g_view.current && IsWindow(g_view.current) ? g_view.current : 0;
    if (previous) SaveViewState(previous);

    // 1. A directory or a drive only: it becomes the current directory; nothing is opened.
    dos_stat_t st;
    char work[PATH_SIZE];
    lstrcpyn(work, path, sizeof work);
    if ((work[1] == ':' && work[2] == 0) || (dos_stat(work, &st) == 0 && (st.attrib & _A_SUBDIR))) {
        if (work[1] == ':') _chdrive((work[0] | 0x20) - 'a' + 1);
        _chdir(work);
        return -1;
    }
    FileBlock saved = g_file;
    ViewModes savedModes = g_viewModes;
    int located = FindNextFile(fromDialog ? fromDialog : g_app.frame, work, FALSE);
    BOOL searching = g_fileSearchHooks.searchRunning && g_fileSearchHooks.searchRunning();
    if (located < 0) {
        if (located == -1 && !searching)
            ViewMessage(GetFocus() ? GetFocus() : g_app.frame, "Could not open that file.", nullptr,
                        MB_OK | MB_ICONEXCLAMATION);
        g_file = saved;
        g_viewModes = savedModes;
        return located;
    }

    // 2. The modes: from the file type of the extension, or reset.
    LPCSTR name = BaseName(g_file.path);
    LPCSTR dot = strrchr(name, '.');
    FileTypeInfo type{};
    BOOL typed = dot && dot[1] && FindFileType(dot + 1, &type);
    if (typed)
        ApplyFileType(type);
    else {
        g_viewModes.hex = FALSE;
        g_viewModes.binary = FALSE;
        g_viewModes.showAll = FALSE;
        if (!dot) g_viewModes.tabSize = (INT16)(g_settings.Tabs > 0 ? g_settings.Tabs : 8);
    }
    g_selection = ViewSelection{};
    if (g_viewModes.tabSize < 1) g_viewModes.tabSize = 1;
    g_view.look.utf8 = typed && type.utf8 != 0;

    // 3. Load the first page (the mode question may offer Cancel).
    if (!g_view.current) DefaultLook();
    g_modeQuestion.openingNewView = TRUE;
    s_fileRestarted = FALSE;
    int loaded = ResetBuffer(FALSE);
    // A file that grew or changed while its first page was read (a live log): the buffer has
    // already started again on the file as it now is, which is what opening it means.
    if (loaded < 0 && s_fileRestarted && g_file.path[0]) loaded = 0;
    g_modeQuestion.openingNewView = FALSE;
    if (loaded < 0) {
        g_file = saved;
        g_viewModes = savedModes;
        if (previous && IsWindow(previous)) RestoreViewState(previous, TRUE);
        return -1;
    }
    // A new view starts with the settings' look when the previous one had its own.
    if (!previous) DefaultLook();

    // 4. Create the window. A new view does not follow its file until told to.
    g_view.openingFile = TRUE;
    g_view.position.follow = FALSE;
    if (fromDialog) EndDialog(fromDialog, IDOK);
    if (!g_view.ruleApplied) ApplyNewFileRule();
    MDICREATESTRUCT mcs{};
    mcs.szClass = VIEW_CLASS;
    mcs.szTitle = g_file.path;
    mcs.hOwner = g_app.instance;
    if (g_settings.NextFile.tile) {
        mcs.x = mcs.y = 0;
        mcs.cx = mcs.cy = 1;
    } else {
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    }
    mcs.style = 0;
    if (g_settings.NextFile.maximise) mcs.style |= WS_MAXIMIZE;
    HWND view = (HWND)SendMessage(g_app.mdiClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    if (!view) {
        g_view.openingFile = FALSE;
        g_file = saved;
        g_viewModes = savedModes;
        if (previous && IsWindow(previous)) RestoreViewState(previous, TRUE);
        return -1;
    }
    if (g_settings.NextFile.tile) SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);

    // 5. Focus, and the file type's auto lock.
    SetFocus(view);
    LONG lockFirst = 0, lockLast = 0;
    if (typed && TypeLockRange(type, &lockFirst, &lockLast) && g_viewHooks.autoLock)
        g_viewHooks.autoLock(view, lockFirst, lockLast);

    // 6. A file search with a find request goes on to the first match.
    if (fromSearch && (g_findPattern.findString1[0] || g_findPattern.hexLen1 > 0))
        PostMessage(g_app.frame, WM_COMMAND, IDM_FINDNEXT, 0);
    return 1;
}

void ToggleViewScrollBar(HWND frame) {
    g_view.vBarOption = !g_view.vBarOption;
    HMENU menu = frame ? GetMenu(frame) : 0;
    if (menu)
        CheckMenuItem(menu, IDM_VSCROLLBAR,
                      MF_BYCOMMAND | (g_view.vBarOption ? MF_CHECKED : MF_UNCHECKED));
    HWND view = g_view.current;
    if (!view || !IsWindow(view) || !g_view.fileLoaded) return;
    g_view.bars.vBarShown = g_view.vBarOption;
    LayoutView(view);
    MoveOwnBars(g_view.layout, g_view.bars.vScroll, g_view.bars.hScroll);
    if (WinData *wd = ViewWinData(view)) wd->bars = g_view.bars;
    RefreshView(view);
}

// ---- The shell's entry points --------------------------------------------------------------

void InitViewerState() {
    InstallPageHooks();
    g_fbHooks.clearSelection = ClearSelectionHook;
    g_viewHooks.mouse = SelectionMouse;
    g_viewHooks.autoLock = AutoLockTitle;
    g_fbHooks.markViewClosing = MarkViewClosingHook;
    g_fbHooks.closeView = CloseViewHook;
    g_fbHooks.fileRestarted = FileRestartedHook;
    g_fbHooks.fileVanished = FileVanishedHook;
    g_fbHooks.fileUnreadable = FileUnreadableHook;
    InstallWrapHooks();
    g_view.vBarOption = TRUE;
    g_view.lastTopPercent = g_view.lastBottomPercent = -1;
    if (g_viewModes.tabSize < 1)
        g_viewModes.tabSize = (INT16)(g_settings.Tabs > 0 ? g_settings.Tabs : 8);
    g_viewModes.stripBit7 = g_settings.BitStrip != 0;
    DefaultLook();
}

BOOL OpenFileInView(LPCSTR path) { return OpenViewWindow(path, 0, FALSE) == 1; }

void SaveCurrentViewState() {
    MessageBlocksLock blocks;  // the frame may call it from a message sent outside the loop
    if (g_view.current) SaveViewState(g_view.current);
}

void MarkCurrentViewClosing() { g_view.closingWindow = g_view.current; }

void NoteAppReactivated(HWND frame) {
    g_view.recheckFile = TRUE;
    g_view.ignoreClick = TRUE;
    if (!g_view.current || !g_view.fileLoaded) return;
    HFILE f = _lopen(g_file.path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR)
        PostMessage(frame, WM_COMMAND, IDM_CLOSE, 0);
    else
        _lclose(f);
}

LRESULT QUENMDICHILDWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MessageBlocksLock blocks;
    if (msg == kCloseTooLarge) {
        CloseView(hwnd);
        return 0;
    }
    if (g_view.closingWindow == hwnd && msg != WM_DESTROY)
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_CREATE: return OnCreate(hwnd);
        case WM_DESTROY: OnDestroy(hwnd); return 0;
        case WM_SIZE: OnSize(hwnd, wParam); break;
        case WM_QUERYOPEN: {
            WinData *wd = ViewWinData(hwnd);
            if (wd && wd->window != hwnd) {
                ReportFatal("I'm confused and I can't take it anymore.");
                return 0;
            }
            if (wd) SetWindowText(hwnd, wd->file.path);
            if (g_settings.NextFile.tile && g_app.mdiClient)
                PostMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
            return TRUE;
        }
        case WM_SETFOCUS: OnSetFocus(hwnd); return 0;
        case WM_KILLFOCUS: OnKillFocus(hwnd); return 0;
        case WM_PAINT: OnPaint(hwnd); return 0;
        case WM_ERASEBKGND: {
            WinData *wd = ViewWinData(hwnd);
            HBRUSH mine = wd && wd->look.backBrush ? wd->look.backBrush : 0;
            if (hwnd == g_view.current) mine = g_view.look.backBrush;
            HBRUSH live = ClassBrush(hwnd);
            if (mine && mine != live) {
                SetClassWord(hwnd, GCW_HBRBACKGROUND, mine);
                LRESULT r = DefMDIChildProc(hwnd, msg, wParam, lParam);
                SetClassWord(hwnd, GCW_HBRBACKGROUND, live);
                return r;
            }
            break;
        }
        case WM_KEYDOWN:
            if (!MakeViewCurrent(hwnd)) return 0;
            if (SelectionKey(hwnd, wParam, LOWORD(lParam))) return 0;
            if (g_viewHooks.keyDown)
                g_viewHooks.keyDown(hwnd, wParam, LOWORD(lParam));
            else
                HandleViewKey(hwnd, wParam, LOWORD(lParam));
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            if (!MakeViewCurrent(hwnd)) return 0;
            if (g_viewHooks.scroll)
                g_viewHooks.scroll(hwnd, msg, wParam, lParam);
            else
                HandleViewScroll(hwnd, msg, wParam, lParam);
            return 0;
        case WM_RBUTTONDOWN: {
            POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            if (hwnd == g_view.current && PtInRect(&g_view.layout.text, p) && !g_view.infoWindow) {
                StartInfo(hwnd, lParam);
                return 0;
            }
            break;
        }
        case WM_RBUTTONUP:
            if (g_view.infoWindow) {
                EndInfo();
                InvalidateRect(hwnd, &g_view.layout.status, TRUE);
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            if (g_view.infoWindow) {
                ShowInfo(hwnd, lParam);
                return 0;
            }
            if (WrapMouse(hwnd, msg, wParam, lParam)) return 0;
            if (g_viewHooks.mouse && g_viewHooks.mouse(hwnd, msg, wParam, lParam)) return 0;
            break;
        case WM_LBUTTONDOWN: {
            POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            if (hwnd == g_view.current && !PtInRect(&g_view.layout.text, p) &&
                p.y >= g_view.layout.status.top) {
                StatusClick(hwnd, lParam);
                return 0;
            }
            if (WrapMouse(hwnd, msg, wParam, lParam)) return 0;
            if (g_viewHooks.mouse && g_viewHooks.mouse(hwnd, msg, wParam, lParam)) return 0;
            break;
        }
        case WM_TIMER:
            if (wParam == FOLLOW_TIMER_ID) {
                FollowTick(hwnd);
                return 0;
            }
            if (g_viewHooks.mouse && g_viewHooks.mouse(hwnd, msg, wParam, lParam)) return 0;
            break;
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            if (WrapMouse(hwnd, msg, wParam, lParam)) return 0;
            if (g_viewHooks.mouse && g_viewHooks.mouse(hwnd, msg, wParam, lParam)) return 0;
            break;
        case WM_MDIACTIVATE:
            if (wParam) g_view.ignoreClick = TRUE;
            break;
        case WM_NCHITTEST:
            // The press that activated the view is ignored; the next hit test, which comes
            // before any later press, takes the flag away again.
            g_view.ignoreClick = FALSE;
            break;
        case kCloseUnreadableView:
            // The file could not be read: its view goes, the program stays.
            ViewMessage(hwnd, (LPCSTR)lParam, nullptr, MB_OK | MB_ICONEXCLAMATION);
            CloseView(hwnd);
            return 0;
        case kRecheckViewFile:
            // The focus rule: a file that cannot be opened closes the view, a changed one starts
            // again at line 1, an unchanged one keeps its place.
            if (hwnd == g_view.current && g_view.fileLoaded && !g_view.messageBoxUp &&
                !g_modeQuestion.questionUp) {
                SaveViewState(hwnd);
                if (RestoreViewState(hwnd, TRUE)) InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == 32) {
                ShowWindow(hwnd, SW_MINIMIZE);
                return 0;
            }
            break;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}
