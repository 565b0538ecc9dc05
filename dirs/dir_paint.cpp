// The directory window's layout and its own drawing: the button rows, the information line,
// the summary line and the tree's lines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "dirs/dir_delete.h"
#include "dirs/dir_layout.h"
#include "dirs/dir_read.h"
#include "dirs/dirs.h"

// Works out the rectangles of the current directory window and draws the window's own parts and
// the tree's lines from them. ComputeDirLayout measures the font and client area into g_dirLayout,
// which the painting, hit testing and invalidating all read, so it has to run first and again
// after a change of size, font or splitter. UpdateInfoLine and ComputeSum only prepare text in
// g_dir; nothing appears until the line is invalidated and PaintDirWindow chooses between the
// texts and the "Sum" button. DrawTreeItem works apart from that path, once per list line, from
// the node number kept as the item's data.
DirLayout g_dirLayout;
DirButtons g_dirButtons;

namespace {

// Indexed by button number minus 5. PaintDirWindow compares the same button numbers with sortKind,
// so this order has to follow the sort kinds.
const char *const kSortLabels[4] = {"Name", "Type", "Date", "Size"};
const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Measures with the font selected in dc at the moment, so callers select the directory font before
// they measure.
int TextWidth(HDC dc, LPCSTR s) {
    SIZE sz{};
    GetTextExtentPoint(dc, s, lstrlen(s), &sz);
    return sz.cx;
}

// The current position stays at the end point, which GDI does not draw; callers go on from there
// with LineTo.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// Black left and top, white right and bottom (sunken); the reverse for raised.
void Frame3D(HDC dc, const RECT &r, BOOL sunken) {
    // The frame is one continuous stroke from the bottom left, with the pen changed at the top
    // right. LineTo leaves out its last pixel, so that corner takes the second colour and the
    // bottom left keeps the first. The 1 is taken off because a RECT's right and bottom lie just
    // outside it.
    HPEN black = (HPEN)GetStockObject(BLACK_PEN), white = (HPEN)GetStockObject(WHITE_PEN);
    HPEN old = (HPEN)SelectObject(dc, sunken ? black : white);
    Line(dc, r.left, r.bottom - 1, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, sunken ? white : black);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, old);
}

// A negative count is shown as 0. The callers' 32 bytes hold the longest result, 19 digits with 6
// commas and the end; 1234567 becomes "1,234,567".
void FormatBytes(int64_t n, char *out) {
    sprintf(out, "%llu", (unsigned long long)(n < 0 ? 0 : n));
    GroupDigits(out);
}

void ButtonText(int n, char *out, int size) {
    if (n >= 1 && n <= 4)
        DirMaskText(n, out, size);
    else if (n >= 5 && n <= 8)
        lstrcpyn(out, kSortLabels[n - 5], size);
    else
        lstrcpyn(out, "Sum", size);
}

}  // namespace

// The result is emptied before the checks, so a bad number or an absent block gives an empty mask.
// The text is copied out while the block is locked, because the pointer holds only until
// GlobalUnlock.
void DirMaskText(int n, LPSTR out, int size) {
    if (size > 0) out[0] = 0;
    if (n < 1 || n > 4 || !g_settings.MaskBlock) return;
    const char *p = static_cast<const char *>(GlobalLock(g_settings.MaskBlock));
    if (!p) return;
    lstrcpyn(out, p + g_settings.MaskOffset[n - 1], size);
    GlobalUnlock(g_settings.MaskBlock);
}

// A button is as wide as the hard disk bitmap plus 24. With a 26 pixel bitmap that is 50, so a
// client width of 405 takes 8 buttons a row, and 10 drives need 2 rows, 48 pixels. Without the
// bitmap the bar has no height. At least one button is counted per row, which also keeps the
// division from a zero.
int DriveBarHeight(int clientWidth) {
    HBITMAP bmp = g_app.bitmaps[BMP_HARDDISK];
    if (!bmp) return 0;
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    int bw = bm.bmWidth + 24;
    int n = EnumDrives();
    int perRow = std::max(1, (clientWidth - 5) / bw);
    int rows = n <= perRow ? 1 : (n + perRow - 1) / perRow;
    return 24 * rows;
}

void ComputeDirLayout() {
    DirLayout &L = g_dirLayout;
    if (!g_dir.window) return;
    GetClientRect(g_dir.window, &L.client);
    HDC dc = GetDC(g_dir.window);
    // The font goes in before any measuring: the line height and both text widths below depend on
    // it.
    HFONT old = g_dir.data && g_dir.data->font ? (HFONT)SelectObject(dc, g_dir.data->font) : 0;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    L.lineHeight = std::max(8, (int)(tm.tmHeight + tm.tmExternalLeading));
    int sumW = TextWidth(dc, "Sum") + 8;
    // This sample text, not the real figures, sets the width of the summary rectangle;
    // PaintSummary makes its own frames from the real texts.
    int summaryW = TextWidth(dc, "88,888 Files (888,888,888 bytes) ");
    if (old) SelectObject(dc, old);
    ReleaseDC(g_dir.window, dc);
    const int H = L.lineHeight, W = L.client.right;
    int barH = DriveBarHeight(W);
    L.driveBar = RECT{0, 0, W, barH};
    // A splitPos of 0 means that no position has been set, and the tree then takes a third of the
    // width.
    int S = g_dir.data && g_dir.data->splitPos ? g_dir.data->splitPos : W / 3;
    // B is the common bottom of tree and file list. It leaves four text lines and 40 pixels below,
    // but the lists keep at least one line of height. With a client height of 600, H 16 and a bar
    // of 24, B is 496; the masks then run from 500 to 520, the sorts from 524 to 544, the
    // information line from 552 to 572 and the summary from 577 to 597.
    int B = std::max(barH + H, (int)L.client.bottom - 4 * H - 40);
    L.tree = RECT{0, barH, S, B};
    L.splitter = RECT{S, barH, S + 4, B};
    L.files = RECT{S + 4, barH, W, B};
    L.maskRow = RECT{S + 4, B + 4, W, B + 8 + H};
    L.sortRow = RECT{S + 4, L.maskRow.bottom + 4, W, L.maskRow.bottom + 8 + H};
    L.label = RECT{4, L.maskRow.top + 4, S, L.maskRow.top + 4 + H};
    L.filespec = RECT{4, L.sortRow.top, S, L.sortRow.bottom};
    L.info = RECT{4, L.sortRow.bottom + 8, W, L.sortRow.bottom + 12 + H};
    // The button shares the information line's place; PaintDirWindow draws one or the other.
    L.sumButton = RECT{L.info.left, L.info.top, L.info.left + sumW, L.info.top + H + 1};
    // The summary hangs from the bottom of the client area, while the rows above it follow B.
    L.summary =
        RECT{4, L.client.bottom - 3 - (H + 4), L.client.left + 4 + summaryW, L.client.bottom - 3};
    for (int row = 0; row < 2; ++row) {
        const RECT &r = row ? L.sortRow : L.maskRow;
        int quarter = (r.right - r.left) / 4;
        // A row 400 wide has quarters of 100, so a is 97 and the buttons cover 0 to 94, 100 to
        // 194, 200 to 294 and 300 to 394: equal widths with gaps of 6. For quarters of 42 or less
        // a stays at 40, so the buttons keep a width of 37 however narrow the row is.
        int a = quarter > 42 ? quarter - 3 : 40;
        int x = r.left;
        int spans[4][2] = {{x, x + a - 3},
                           {x + a + 3, x + 2 * a},
                           {x + 2 * a + 6, x + 3 * a + 3},
                           {x + 3 * a + 9, x + 4 * a + 6}};
        for (int i = 0; i < 4; ++i)
            L.buttons[1 + row * 4 + i] = RECT{spans[i][0], r.top, spans[i][1], r.bottom};
    }
    // Entry 0 is an empty rectangle so that the index equals the button number.
    L.buttons[0] = RECT{};
    L.buttons[9] = L.sumButton;
}

void DrawDirButton(HDC dc, int n, BOOL pressed) {
    const RECT r = n == 9 ? g_dirLayout.sumButton : g_dirLayout.buttons[n];
    // An empty rectangle means there is no layout for the button yet.
    if (r.right <= r.left) return;
    HFONT old = g_dir.data && g_dir.data->font ? (HFONT)SelectObject(dc, g_dir.data->font) : 0;
    HBRUSH grey = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    FillRect(dc, &r, grey);
    char text[PATH_SIZE];
    ButtonText(n, text, sizeof text);
    int room = (int)(r.right - r.left) - 6;
    // The text is cut from its end, a character at a time, until it fits with 3 pixels free on
    // either side, so a long mask still shows its beginning.
    size_t len = strlen(text);
    while (len && TextWidth(dc, std::string(text, len).c_str()) > room) --len;
    text[len] = 0;
    int off = std::max(0, (room - TextWidth(dc, text)) / 2);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // A pressed button's text moves one pixel right and down, along with the sunken frame.
    int d = pressed ? 1 : 0;
    TextOut(dc, r.left + 3 + off + d, r.top + 1 + d, text, (int)len);
    Frame3D(dc, r, pressed);
    if (old) SelectObject(dc, old);
}

int DirButtonAt(POINT p) {
    for (int n = 1; n <= 8; ++n)
        if (PtInRect(&g_dirLayout.buttons[n], p)) return n;
    // The place of "Sum" answers 9 even while a text covers it; the window's sumShown tells
    // whether the button was really painted.
    if (PtInRect(&g_dirLayout.sumButton, p)) return 9;
    return 0;
}

void MarkKeyboardButton(HWND window) {
    if (!g_dirButtons.keyboardRow) return;
    // Buttons count from 1 within their row, so button 3 of the sort row is number 7.
    int n = g_dirButtons.keyboardButton + (g_dirButtons.keyboardRow == 2 ? 4 : 0);
    RECT r = g_dirLayout.buttons[n];
    // Two pixels inward keep the mark off the button's 3D frame, and the null brush below keeps
    // Rectangle from filling the text.
    InflateRect(&r, -2, -2);
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN old = (HPEN)SelectObject(dc, pen);
    HBRUSH oldBrush = (HBRUSH)SelectObject(dc, GetStockObject(NULL_BRUSH));
    int rop = SetROP2(dc, R2_XORPEN);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetROP2(dc, rop);
    // Both old objects go back first, since a pen still selected into a device context cannot be
    // deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(window, dc);
}

void InvalidateInfoLine() {
    // The background is erased because the next text may be shorter than the one it replaces.
    if (g_dir.window) InvalidateRect(g_dir.window, &g_dirLayout.info, TRUE);
}

void InvalidateSummary() {
    if (!g_dir.window) return;
    RECT r = g_dirLayout.summary;
    // The rectangle is widened to the whole client width, as PaintSummary's two frames together
    // reach well past the layout's summary.
    r.left = 0;
    r.right = g_dirLayout.client.right;
    InvalidateRect(g_dir.window, &r, TRUE);
}

// ---- The information line --------------------------------------------------------------------

namespace {

// Writes at most four letters and the end, so out needs 5 bytes.
void AttrLetters(unsigned a, char *out) {
    char *p = out;
    if (a & _A_RDONLY) *p++ = 'R';
    if (a & _A_ARCH) *p++ = 'A';
    if (a & _A_SYSTEM) *p++ = 'S';
    if (a & _A_HIDDEN) *p++ = 'H';
    *p = 0;
}

// Builds the full path of a list line from g_dir.path, which may or may not end in a backslash.
// FALSE when the line does not exist or the path would not fit.
BOOL FilePath(int index, LPSTR out, int size) {
    char name[PATH_SIZE] = "";
    if (SendMessage(g_dir.data->fileList, LB_GETTEXT, (WPARAM)index, (LPARAM)name) < 0)
        return FALSE;
    char dir[PATH_SIZE];
    lstrcpyn(dir, g_dir.path, sizeof dir);
    size_t n = strlen(dir);
    if (n && dir[n - 1] != '\\' && !JoinPath(dir, sizeof dir, dir, "\\")) return FALSE;
    return JoinPath(out, size, dir, name);
}

}  // namespace

void UpdateInfoLine() {
    // Emptied first, so each early return below leaves no information text.
    g_dir.infoText[0] = 0;
    if (!g_dir.data) return;
    HWND list = g_dir.data->fileList;
    int n = (int)SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // Told before the return for an empty selection, so that the file items are also switched off.
    if (g_dirHooks.enableFileItems) g_dirHooks.enableFileItems(n > 0);
    if (n <= 0) return;
    std::vector<int> sel((size_t)n);
    SendMessage(list, LB_GETSELITEMS, (WPARAM)n, (LPARAM)sel.data());
    if (n == 1) {
        char path[PATH_SIZE], name[PATH_SIZE] = "";
        SendMessage(list, LB_GETTEXT, (WPARAM)sel[0], (LPARAM)name);
        // The name goes into the filespec box before the file's status is read, so it appears
        // there even if that read fails.
        if (g_dir.data->filespecBox) SetWindowText(g_dir.data->filespecBox, name);
        dos_stat_t st;
        if (!FilePath(sel[0], path, sizeof path) || dos_stat(path, &st) != 0) return;
        time_t t = (time_t)st.mtime;
        struct tm lt {};
        localtime_r(&t, &lt);
        char size[32], attrs[8];
        FormatBytes(st.size, size);
        AttrLetters(st.attrib, attrs);
        // Two-digit years: the year modulo 100, as the date field is wide.
        snprintf(g_dir.infoText, sizeof g_dir.infoText, "%02d%s%02d %02d:%02d  Size:%-9s  Attr:%s",
                 lt.tm_mday, kMonths[lt.tm_mon], lt.tm_year % 100, lt.tm_hour, lt.tm_min, size,
                 attrs);
        return;
    }
    // Every selected file's status is read from the disk, hence the wait cursor. Files that cannot
    // be read add nothing to the total.
    ReadCursor(g_dir.path[0]);
    int64_t total = 0;
    for (int i : sel) {
        char path[PATH_SIZE];
        dos_stat_t st;
        if (FilePath(i, path, sizeof path) && dos_stat(path, &st) == 0) total += st.size;
    }
    RestoreCursor();
    char size[32];
    FormatBytes(total, size);
    snprintf(g_dir.infoText, sizeof g_dir.infoText, "Selected sizes: %s", size);
}

void ComputeSum() {
    if (!g_dir.data) return;
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    TreeCounts c{};
    int r = CountTree(g_dir.path, &c);
    SetCursor(old);
    // A tree not read whole gives no partial figure: with an empty sumText PaintDirWindow goes on
    // offering the "Sum" button.
    if (r < 0) {
        g_dir.sumText[0] = 0;
        return;
    }
    char files[32], dirs[32], bytes[32];
    sprintf(files, "%llu", (unsigned long long)c.files);
    GroupDigits(files);
    sprintf(dirs, "%llu", (unsigned long long)c.dirs);
    GroupDigits(dirs);
    FormatBytes(c.bytes, bytes);
    snprintf(g_dir.sumText, sizeof g_dir.sumText, "%s %s in %s %s (%s bytes)", files,
             c.files == 1 ? "File" : "Files", dirs, c.dirs == 1 ? "Dir" : "Dirs", bytes);
}

// ---- Painting --------------------------------------------------------------------------------

namespace {

void DrawSunkenText(HDC dc, const RECT &at, LPCSTR text) {
    // Only the left, top and bottom of the given rectangle count; the frame's width follows the
    // text, with 3 pixels on either side.
    RECT r{at.left, at.top, at.left + TextWidth(dc, text) + 6, at.bottom};
    Frame3D(dc, r, TRUE);
    TextOut(dc, at.left + 3, at.top + 2, text, lstrlen(text));
}

void PaintSummary(HDC dc) {
    const DirLayout &L = g_dirLayout;
    DirWinData *d = g_dir.data;
    int count = (int)SendMessage(d->fileList, LB_GETCOUNT, 0, 0);
    char num[32], bytes[32], left[96], right[128], freeB[32], driveB[32];
    // LB_GETCOUNT answers an error with -1, shown here as 0.
    sprintf(num, "%d", std::max(0, count));
    GroupDigits(num);
    FormatBytes(d->totalBytes, bytes);
    snprintf(left, sizeof left, "%s %s (%s bytes)", num, count == 1 ? "File" : "Files", bytes);
    // Free and total space come from the last listing, as StoreFigures left them; painting does
    // not ask the drive.
    FormatBytes(d->freeBytes, freeB);
    FormatBytes(d->driveBytes, driveB);
    snprintf(right, sizeof right, "%s bytes free (of %s)", freeB, driveB);
    int M = L.client.right / 2;
    int lw = TextWidth(dc, left), rw = TextWidth(dc, right);
    RECT lb{4, L.summary.top, M - 3, L.summary.bottom};
    RECT rb{M + 6, L.summary.top, L.client.right - 4, L.summary.bottom};
    int lx, rx;
    // With a client width of 640, M is 320, and a right text of up to 303 pixels gets two equal
    // frames with centred texts. A wider one packs both frames to the left, each starting from the
    // measured width of the left text.
    if (rw < M - 16) {
        lx = lb.left + (lb.right - lb.left - lw) / 2;
        rx = rb.left + (rb.right - rb.left - rw) / 2;
    } else {
        lb.right = lw + 10;
        lx = 7;
        rb.left = lw + 10 + 16;
        rx = rb.left + 4;
    }
    Frame3D(dc, lb, TRUE);
    Frame3D(dc, rb, TRUE);
    TextOut(dc, lx, lb.top + 2, left, lstrlen(left));
    TextOut(dc, rx, rb.top + 2, right, lstrlen(right));
}

}  // namespace

void PaintDirWindow(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    DirWinData *d = DirData(window);
    if (!d) {
        EndPaint(window, &ps);
        return;
    }
    // The drawing below reads g_dir, which describes the current window only, so this window has
    // to become current first.
    MakeDirCurrent(window);
    if (d->summaryDirty) {
        // Cleared before the invalidation, which brings another paint; left set, it would ask for
        // a repaint each time.
        d->summaryDirty = FALSE;
        InvalidateSummary();
    }
    // SW_SHOWNA shows the tree without activating it, so painting does not move the focus.
    if (d->treeList && !IsWindowVisible(d->treeList)) ShowWindow(d->treeList, SW_SHOWNA);
    const DirLayout &L = g_dirLayout;
    HFONT old = d->font ? (HFONT)SelectObject(dc, d->font) : 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, L.label.left, L.label.top, "File Name:", 10);
    for (int n = 1; n <= 8; ++n) {
        RECT x;
        if (!IntersectRect(&x, &L.buttons[n], &ps.rcPaint)) continue;
        BOOL pressed = n >= 5 && n == d->sortKind;
        // For the button held by the mouse, how it was last drawn decides, not the active sort.
        if (g_dirButtons.pressed == n) pressed = g_dirButtons.pressedDrawnDown;
        DrawDirButton(dc, n, pressed);
    }
    d->sumShown = FALSE;
    HWND focus = GetFocus();
    // A selection's text comes first. Without one, the sum or its button appears only while the
    // file list lacks the focus; with the focus there the line stays blank.
    if (g_dir.infoText[0]) {
        DrawSunkenText(dc, L.info, g_dir.infoText);
    } else if (focus != d->fileList) {
        if (g_dir.sumText[0]) {
            DrawSunkenText(dc, L.info, g_dir.sumText);
        } else {
            DrawDirButton(dc, 9, g_dirButtons.pressed == 9);
            d->sumShown = TRUE;
        }
    }
    HPEN oldPen = (HPEN)SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, 0, L.summary.top - 3, L.client.right, L.summary.top - 3);
    SelectObject(dc, oldPen);
    PaintSummary(dc);
    if (old) SelectObject(dc, old);
    EndPaint(window, &ps);
    if (g_dirButtons.keyboardRow && focus == window) MarkKeyboardButton(window);
}

// ---- Tree lines ------------------------------------------------------------------------------

namespace {

// Gives the last part of the path: "C:\DOS\" shows as "DOS", while "C:\" stays whole. The result
// points into buf, which must hold the full path and outlive the result.
const char *ShownName(const TreeNode &n, char *buf) {
    strcpy(buf, n.path);
    size_t len = strlen(buf);
    if (len > 3 && buf[len - 1] == '\\') buf[--len] = 0;
    if (len <= 3) return buf;
    const char *slash = strrchr(buf, '\\');
    return slash ? slash + 1 : buf;
}

void DrawPicture(HDC dc, HBITMAP bmp, int x, int y, int h) {
    if (!bmp) return;
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP old = (HBITMAP)SelectObject(mem, bmp);
    // Only the height is stretched to the text line; the width stays the bitmap's own, which is
    // what PictureWidth reckons with.
    StretchBlt(dc, x, y, bm.bmWidth, h, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // A bitmap can be selected into one device context at a time, so it is released here before
    // the context goes.
    SelectObject(mem, old);
    DeleteDC(mem);
}

int PictureWidth() {
    // One bitmap's width stands for all three pictures, so names at the same indent line up.
    HBITMAP bmp = g_app.bitmaps[BMP_FILES];
    if (!bmp) return 16;
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    return bm.bmWidth;
}

}  // namespace

void DrawTreeItem(const DRAWITEMSTRUCT *di) {
    DirWinData *d = g_dir.data;
    // An empty list box reports its focus with item -1, which has no node to draw.
    if (!d || (int)di->itemID < 0) return;
    int node = (int)di->itemData;
    if (node < 0 || (size_t)node >= d->tree.nodes.size() || !d->tree.nodes[node].used) return;
    const TreeNode &n = d->tree.nodes[node];
    HDC dc = di->hDC;
    const RECT &r = di->rcItem;
    const int H = g_dirLayout.lineHeight;
    char buf[kTreePathSize];
    const char *name = ShownName(n, buf);
    int pw = PictureWidth();
    int textW = TextWidth(dc, name);
    int right = n.indent + pw + textW + 3;
    // The scroll range grows as wider lines come to be drawn; it is not shrunk here.
    if (right > d->treeExtent) {
        d->treeExtent = right;
        SendMessage(d->treeList, LB_SETHORIZONTALEXTENT, (WPARAM)(d->treeExtent + 8), 0);
    }
    bool selected = (di->itemState & ODS_SELECTED) != 0;
    // A change of focus alone skips the whole redraw of the line.
    if (di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        FillRect(dc, &r, selected ? (HBRUSH)GetSysColorBrush(COLOR_HIGHLIGHT) : d->backBrush);
        // Drawing the selected line also puts its full path into the window's title.
        if (selected && g_dir.window) SetWindowText(g_dir.window, n.path);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : d->textColor);
        // Files win over subdirectories: a directory holding both gets the files picture.
        HBITMAP pic = n.hasFiles     ? g_app.bitmaps[BMP_FILES]
                      : n.hasSubdirs ? g_app.bitmaps[BMP_SUBDIRS]
                                     : g_app.bitmaps[BMP_NOFILES];
        DrawPicture(dc, pic, r.left + n.indent, r.top + 2, H - 4);
        TextOut(dc, r.left + n.indent + pw + 1, r.top, name, lstrlen(name));
        // The first line has nothing above it to be joined to.
        if (di->itemID > 0) {
            HPEN pen = CreatePen(PS_SOLID, 1, d->textColor);
            HPEN old = (HPEN)SelectObject(dc, pen);
            int x = r.left + n.indent, y = r.top + H / 2;
            Line(dc, x - 3, y, x - 18, y);
            // One pixel above the line's top, because LineTo leaves out its end point and the
            // stroke must meet the line above.
            LineTo(dc, x - 18, r.top - 1);
            if (n.nextSibling) Line(dc, x - 18, y, x - 18, r.bottom);
            int anc = n.parent;
            // Draws the columns of the ancestors that still have siblings further down, 20 pixels
            // apart. At an indent of 65 the node's own column is at 47, its parent's at 27 and the
            // next at 7. The walk ends at node 0.
            for (int ax = n.indent - 40; n.indent > 25 && ax > 0 && anc > 0; ax -= 20) {
                if (d->tree.nodes[anc].nextSibling)
                    Line(dc, r.left + ax + 2, r.bottom, r.left + ax + 2, y - H);
                anc = d->tree.nodes[anc].parent;
            }
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }
    if ((di->itemAction & ODA_FOCUS) && (di->itemState & ODS_FOCUS)) DrawFocusRect(dc, &r);
}

int TreeCharToItem(HWND treeList, char ch) {
    DirWinData *d = g_dir.data;
    if (!d || d->tree.Empty()) return -2;
    char want = (char)((ch >= 'A' && ch <= 'Z') ? ch + 32 : ch);
    int lines = (int)SendMessage(treeList, LB_GETCOUNT, 0, 0);
    int start = (int)SendMessage(treeList, LB_GETCARETINDEX, 0, 0);
    if (start < 0) start = 0;
    // Starts below the caret and wraps round: with 5 lines and the caret on 3, the lines tried are
    // 4, 0, 1, 2 and 3, the last refused as the caret's own. An empty list never enters the loop,
    // so there is no division by zero.
    for (int k = 1; k <= lines; ++k) {
        int line = (start + k) % lines;
        int node = (int)SendMessage(treeList, LB_GETITEMDATA, (WPARAM)line, 0);
        if (node < 0 || (size_t)node >= d->tree.nodes.size()) continue;
        char buf[kTreePathSize];
        const char *name = ShownName(d->tree.nodes[node], buf);
        char first = name[0];
        if (first >= 'A' && first <= 'Z') first = (char)(first + 32);
        if (first == want && line != start) return line;
    }
    // To a list box asking through WM_CHARTOITEM, -2 means that the key is dealt with and the
    // selection stays.
    return -2;
}
