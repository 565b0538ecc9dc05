// The drive bar: one button per drive across the top of a directory window. A click switches
// the window's drive, a double click opens a new window for the drive.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/shell_hooks.h"
#include "dirs/dir_layout.h"
#include "dirs/dir_read.h"
#include "dirs/dir_state.h"
#include "dirs/dir_window.h"
#include "dirs/dirs.h"

namespace {

// Keeps the drives as a grid of equal cells that painting, hit testing and the keyboard mark
// share. The grid is rebuilt from the drive list on each paint and focus gain, so a click resolves
// against the latest layout. A press starts a timer of double-click length, and the window changes
// drive once the release over the same drive and the end of the timer have both come, in either
// order; a double click stops the timer and opens a window instead. This state is one set for the
// whole program, not per window.
constexpr UINT kClickTimer = 4321;

// The button grid, sized to the drives (at least one button per row).
std::vector<std::vector<char>> s_grid;
int s_kbCol = 0, s_kbRow = 0;
// Kept past the release, since a double click takes its drive from the first press.
POINT s_downAt{};
// Drive letter of the click in progress, 0 when there is none; it outlives the release while the
// timer runs.
char s_pressed = 0;
// s_released means the button came up over the pressed drive, s_elapsed that the timer ran out
// before that.
BOOL s_released = FALSE, s_elapsed = FALSE, s_timer = FALSE;

SIZE PictureSize() {
    BITMAP bm{};
    if (g_app.bitmaps[BMP_HARDDISK]) GetObject(g_app.bitmaps[BMP_HARDDISK], sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

void BuildGrid(int clientWidth) {
    s_grid.clear();
    int bw = PictureSize().cx + 24;
    // The 5 is the left margin. With a 20 pixel picture a cell is 44 wide, so a client width of
    // 270 gives 265 / 44 = 6 buttons per row.
    int perRow = std::max(1, (clientWidth - 5) / std::max(1, bw));
    EnumDrives();
    for (const BYTE *p = g_driveList; *p != kDriveListEnd; ++p) {
        // A row is added only when a letter goes into it, so no row is ever empty; KeyMove counts
        // on that.
        if (s_grid.empty() || (int)s_grid.back().size() >= perRow) s_grid.emplace_back();
        s_grid.back().push_back((char)*p);
    }
}

char DriveAt(POINT p) {
    int bw = PictureSize().cx + 24;
    // This test must precede the division, which rounds toward zero: x = 3 would otherwise give
    // column 0.
    if (p.x < 5 || p.y < 0) return 0;
    int col = (p.x - 5) / bw, row = p.y / 24;
    if (row >= (int)s_grid.size() || col >= (int)s_grid[row].size()) return 0;
    return s_grid[row][col];
}

// Lies one pixel inside the frame Paint draws round the own drive: for the first cell and a 20 by
// 16 picture, 2, 3, 40, 22 within 1, 2, 41, 23.
RECT MarkRect(int col, int row) {
    int bw = PictureSize().cx + 24;
    SIZE pic = PictureSize();
    return RECT{col * bw + 2, row * 24 + 3, col * bw + pic.cx + 20, row * 24 + pic.cy + 6};
}

bool FindInGrid(char letter, int *col, int *row) {
    for (int r = 0; r < (int)s_grid.size(); ++r)
        for (int c = 0; c < (int)s_grid[r].size(); ++c)
            if (s_grid[r][c] == letter) {
                *col = c;
                *row = r;
                return true;
            }
    return false;
}

// Drawing the same rectangle twice restores the pixels, so calls come in pairs: one shows the
// mark, the next removes it.
void XorMark(HWND bar, const RECT &r) {
    HDC dc = GetDC(bar);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN old = (HPEN)SelectObject(dc, pen);
    HBRUSH ob = (HBRUSH)SelectObject(dc, GetStockObject(NULL_BRUSH));
    int rop = SetROP2(dc, R2_XORPEN);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetROP2(dc, rop);
    SelectObject(dc, ob);
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(bar, dc);
}

char OwnDrive() {
    if (!g_dir.data || g_dir.data->tree.Empty()) return 0;
    // The drive is the first letter of the tree's root path, raised to upper case to compare with
    // the letters of g_driveList.
    char c = g_dir.data->tree.nodes[0].path[0];
    return (char)(c >= 'a' && c <= 'z' ? c - 32 : c);
}

HBITMAP PictureFor(int kind, bool open) {
    int plain, down;
    switch (kind) {
        case DRIVEKIND_REMOVABLE: plain = BMP_FLOPPYDISK, down = BMP_FLOPPYDISK_DOWN; break;
        case DRIVEKIND_REMOTE: plain = BMP_NETDISK, down = BMP_NETDISK_DOWN; break;
        case DRIVEKIND_RAMDISK: plain = BMP_RAMDISK, down = BMP_RAMDISK_DOWN; break;
        case DRIVEKIND_CDROM: plain = BMP_CDROM, down = BMP_CDROM_DOWN; break;
        case DRIVEKIND_FIXED: plain = BMP_HARDDISK, down = BMP_HARDDISK_DOWN; break;
        default: return g_app.bitmaps[BMP_HARDDISK];
    }
    HBITMAP b = g_app.bitmaps[open ? down : plain];
    return b ? b : g_app.bitmaps[BMP_HARDDISK];
}

void Paint(HWND bar) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    HWND parent = GetParent(bar);
    // OwnDrive and the font below read g_dir, so it must refer to this bar's window first.
    MakeDirCurrent(parent);
    RECT pc;
    GetClientRect(parent, &pc);
    BuildGrid(pc.right);
    char own = OwnDrive();
    if (g_app.bitmaps[BMP_HARDDISK]) {
        SIZE pic = PictureSize();
        HDC mem = CreateCompatibleDC(dc);
        HFONT of = g_dir.data && g_dir.data->font ? (HFONT)SelectObject(dc, g_dir.data->font) : 0;
        SetBkMode(dc, TRANSPARENT);
        HPEN hl =
            CreatePen(PS_SOLID, 1,
                      GetSysColor(COLOR_HIGHLIGHT) ? GetSysColor(COLOR_HIGHLIGHT) : RGB(0, 0, 255));
        for (int r = 0; r < (int)s_grid.size(); ++r) {
            for (int c = 0; c < (int)s_grid[r].size(); ++c) {
                char letter = s_grid[r][c];
                int x = 5 + c * (pic.cx + 24), y = 5 + r * 24;
                char root[4] = {letter, ':', '\\', 0};
                HBITMAP b = PictureFor(DriveKind(letter - 'A'), FindDirWindow(root) != 0);
                HBITMAP ob = (HBITMAP)SelectObject(mem, b);
                BitBlt(dc, x, y, pic.cx, pic.cy, mem, 0, 0, SRCCOPY);
                // A bitmap can be selected into one DC at a time, so it is released before the
                // next cell, which may use the same picture.
                SelectObject(mem, ob);
                TextOut(dc, x + pic.cx + 2, y, &letter, 1);
                if (letter == own) {
                    HPEN op = (HPEN)SelectObject(dc, hl);
                    HBRUSH obr = (HBRUSH)SelectObject(dc, GetStockObject(NULL_BRUSH));
                    Rectangle(dc, x - 4, y - 3, x + pic.cx + 16, y + pic.cy + 2);
                    SelectObject(dc, obr);
                    SelectObject(dc, op);
                }
            }
        }
        DeleteObject(hl);
        if (of) SelectObject(dc, of);
        DeleteDC(mem);
    }
    RECT rc;
    GetClientRect(bar, &rc);
    HPEN op = (HPEN)SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, 0, 0);
    LineTo(dc, rc.right, 0);
    SelectObject(dc, op);
    EndPaint(bar, &ps);
    if (GetFocus() == bar) XorMark(bar, MarkRect(s_kbCol, s_kbRow));
}

void OpenForDrive(char letter) {
    char root[4] = {letter, ':', '\\', 0};
    lstrcpyn(g_dir.path, root, sizeof g_dir.path);
    g_dir.infoText[0] = 0;
    g_dir.sumText[0] = 0;
    OpenDirWindowAt(root, TRUE, TRUE, nullptr);
}

// Moves the mark one cell and wraps at both ends. With rows of 6 and 2, right from the last cell
// of row 0 goes to row 1, column 0, and left from row 0, column 0 goes to row 1, column 1.
void KeyMove(HWND bar, int step) {
    if (s_grid.empty()) return;
    // The old mark is erased while s_kbCol and s_kbRow still name its cell.
    XorMark(bar, MarkRect(s_kbCol, s_kbRow));
    int rows = (int)s_grid.size();
    if (step > 0) {
        if (++s_kbCol >= (int)s_grid[s_kbRow].size()) {
            s_kbCol = 0;
            s_kbRow = (s_kbRow + 1) % rows;
        }
    } else if (--s_kbCol < 0) {
        s_kbRow = (s_kbRow + rows - 1) % rows;
        s_kbCol = (int)s_grid[s_kbRow].size() - 1;
    }
    XorMark(bar, MarkRect(s_kbCol, s_kbRow));
}

}  // namespace

void ChangeWindowDrive(HWND window, LPCSTR rootIn) {
    MakeDirCurrent(window);
    DirWinData *d = g_dir.data;
    if (!d) return;
    char root[4] = {rootIn[0], ':', '\\', 0};
    if (root[0] >= 'A' && root[0] <= 'Z') root[0] = (char)(root[0] + 32);
    lstrcpyn(g_dir.path, root, sizeof g_dir.path);
    if (HWND other = FindDirWindow(root)) {
        if (IsIconic(other)) {
            ShellApplyCurrentFileRule(0);
            SendMessage(g_app.mdiClient, WM_MDIRESTORE, (WPARAM)other, 0);
        }
        SendMessage(g_app.mdiClient, WM_MDIACTIVATE, (WPARAM)other, 0);
        return;
    }
    g_dir.infoText[0] = 0;
    DirTree tree;
    // Reading into a local tree protects d->tree: if nothing could be read, the lists and their
    // tree stay as they were.
    ReadTree(tree, root, TREE_NEW, FALSE, 0);
    if (tree.Empty()) return;
    char cwd[PATH_SIZE];
    // DOS keeps a current directory for each drive, and the window opens there. Drives count from
    // 1 here, so 'c' gives 3.
    if (_getdcwd((root[0] | 0x20) - 'a' + 1, cwd, sizeof cwd)) {
        ShowPath(tree, 0, cwd);
        lstrcpyn(g_dir.path, cwd, sizeof g_dir.path);
        for (char *p = g_dir.path; *p; ++p)
            if (*p >= 'A' && *p <= 'Z') *p = (char)(*p + 32);
    }
    d->tree = std::move(tree);
    d->treeExtent = 0;
    SendMessage(d->treeList, LB_RESETCONTENT, 0, 0);
    InvalidateRect(d->driveBar, nullptr, TRUE);
    FillTreeList(d->tree, d->treeList, g_dir.path);
    SelectedPath(d->tree, d->treeList, g_dir.path, sizeof g_dir.path);
    SetWindowText(window, g_dir.path);
    ReadDirectory(d->fileList);
    InvalidateRect(window, nullptr, TRUE);
}

// The window class needs CS_DBLCLKS, or WM_LBUTTONDBLCLK is not sent.
LRESULT QUENDISKWNDPROC(HWND bar, UINT m, WPARAM wp, LPARAM lp) {
    HWND parent = GetParent(bar);
    switch (m) {
        case WM_PAINT: Paint(bar); return 0;
        case WM_SETFOCUS: {
            MakeDirCurrent(parent);
            RECT pc;
            GetClientRect(parent, &pc);
            BuildGrid(pc.right);
            if (!FindInGrid(OwnDrive(), &s_kbCol, &s_kbRow)) s_kbCol = s_kbRow = 0;
            XorMark(bar, MarkRect(s_kbCol, s_kbRow));
            return 0;
        }
        case WM_KILLFOCUS: XorMark(bar, MarkRect(s_kbCol, s_kbRow)); return 0;
        case WM_KEYDOWN:
            if (wp == VK_RIGHT)
                KeyMove(bar, 1);
            else if (wp == VK_LEFT)
                KeyMove(bar, -1);
            else if (wp == VK_TAB)
                MoveDirFocus(parent, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
            else if (wp == VK_RETURN && s_kbRow < (int)s_grid.size() &&
                     s_kbCol < (int)s_grid[s_kbRow].size())
                OpenForDrive(s_grid[s_kbRow][s_kbCol]);
            return 0;
        case WM_LBUTTONDOWN: {
            s_downAt = POINT{(short)LOWORD(lp), (short)HIWORD(lp)};
            s_pressed = DriveAt(s_downAt);
            if (!s_pressed) return 0;
            SetCapture(bar);
            SetTimer(bar, kClickTimer, GetDoubleClickTime(), nullptr);
            s_timer = TRUE;
            s_released = s_elapsed = FALSE;
            int c, r;
            if (FindInGrid(s_pressed, &c, &r)) XorMark(bar, MarkRect(c, r));
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!s_pressed) return 0;
            ReleaseCapture();
            int c, r;
            if (FindInGrid(s_pressed, &c, &r)) XorMark(bar, MarkRect(c, r));
            // With the mouse captured the position can be negative, so the words are read as
            // signed.
            POINT p{(short)LOWORD(lp), (short)HIWORD(lp)};
            if (DriveAt(p) == s_pressed) {
                s_released = TRUE;
                if (g_dir.sumText[0]) {
                    g_dir.sumText[0] = 0;
                    InvalidateInfoLine();
                }
                // A release after the timer can no longer start a double click, so the switch
                // happens at once. At a double-click time of 500 ms, a release at 120 waits for
                // the timer and one at 800 acts here.
                if (s_elapsed) {
                    char root[4] = {s_pressed, ':', '\\', 0};
                    s_pressed = 0;
                    ChangeWindowDrive(parent, root);
                }
            } else {
                s_pressed = 0;
            }
            return 0;
        }
        case WM_TIMER:
            if (wp != kClickTimer) break;
            KillTimer(bar, kClickTimer);
            s_timer = FALSE;
            if (s_released && s_pressed) {
                char root[4] = {s_pressed, ':', '\\', 0};
                s_pressed = 0;
                ChangeWindowDrive(parent, root);
            } else {
                s_elapsed = TRUE;
            }
            return 0;
        case WM_LBUTTONDBLCLK: {
            if (s_timer) KillTimer(bar, kClickTimer);
            s_timer = FALSE;
            char letter = DriveAt(s_downAt);
            // The release that ends the double click then finds no drive pressed and does nothing.
            s_pressed = 0;
            if (letter) OpenForDrive(letter);
            return 0;
        }
        default: break;
    }
    return DefWindowProc(bar, m, wp, lp);
}
