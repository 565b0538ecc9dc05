// One-time set-up of the application (libraries, settings, brushes, window classes, bitmaps,
// the extra screen font) and of its instance (the frame, the splash, the button bar, cursors,
// the viewer's blocks, the accelerators and the four fonts).
#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/settings.h"
#include "app/shell_hooks.h"
#include "shell/dir_hooks.h"
#include "shell/file_search_hooks.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"

namespace {

// The program's folder with a trailing backslash, from the module path.
void ProgramDirectory(LPSTR out, int size) {
    lstrcpyn(out, g_app.modulePath, size);
    int cut = 0;
    for (int i = 0; out[i]; ++i)
        if (out[i] == '\\' || out[i] == ':') cut = i + 1;
    out[cut] = 0;
}

HBRUSH BrushOrWhite(COLORREF c, BOOL track) {
    HBRUSH b = CreateSolidBrush(c);
    if (!b) return (HBRUSH)GetStockObject(WHITE_BRUSH);
    if (track) TrackBrush(b);
    return b;
}

void LoadLibraries() {
    g_app.shellLibrary = LoadLibrary("Shell.DLL");
    if (g_app.shellLibrary <= 32) {
        g_app.shellLibrary = 0;
    } else {
        g_app.pDragAcceptFiles =
            (DRAGACCEPTFILESPROC)GetProcAddress(g_app.shellLibrary, "DragAcceptFiles");
        g_app.pDragFinish = (DRAGFINISHPROC)GetProcAddress(g_app.shellLibrary, "DragFinish");
        g_app.pDragQueryFile =
            (DRAGQUERYFILEPROC)GetProcAddress(g_app.shellLibrary, "DragQueryFile");
        if (!g_app.pDragAcceptFiles || !g_app.pDragFinish || !g_app.pDragQueryFile) {
            FreeLibrary(g_app.shellLibrary);
            g_app.shellLibrary = 0;
            g_app.pDragAcceptFiles = nullptr;
            g_app.pDragFinish = nullptr;
            g_app.pDragQueryFile = nullptr;
        }
    }

    g_app.commDlgLibrary = LoadLibrary("CommDlg.DLL");
    if (g_app.commDlgLibrary <= 32) {
        g_app.commDlgLibrary = 0;
    } else {
        g_app.pGetSaveFileName =
            (GETSAVEFILENAMEPROC)GetProcAddress(g_app.commDlgLibrary, "GetSaveFileName");
        g_app.pChooseFont = (CHOOSEFONTPROC)GetProcAddress(g_app.commDlgLibrary, "ChooseFont");
        g_app.pCommDlgExtendedError =
            (COMMDLGEXTENDEDERRORPROC)GetProcAddress(g_app.commDlgLibrary, "CommDlgExtendedError");
        g_app.commonDialogsUsable =
            g_app.pGetSaveFileName && g_app.pChooseFont && g_app.pCommDlgExtendedError;
    }
}

void MakeBrushesAndPens() {
    HDC dc = GetDC(0);
    g_app.viewBackColor =
        dc ? GetNearestColor(dc, g_settings.BackgndColor) : g_settings.BackgndColor;
    g_app.editBackColor =
        dc ? GetNearestColor(dc, g_settings.EditBackgndColor) : g_settings.EditBackgndColor;
    g_app.srchBackColor =
        dc ? GetNearestColor(dc, g_settings.SrchBackgndColor) : g_settings.SrchBackgndColor;
    if (dc) ReleaseDC(0, dc);

    // The view background brush goes first: the brush list's first entry is left to its class.
    g_app.viewBackBrush = BrushOrWhite(g_app.viewBackColor, TRUE);
    g_app.editBackBrush = BrushOrWhite(g_app.editBackColor, TRUE);
    g_app.srchBackBrush = BrushOrWhite(g_app.srchBackColor, TRUE);
    g_app.dirBackBrush = BrushOrWhite(g_settings.DirBackgndColor, TRUE);
    g_app.dialogBrush = BrushOrWhite(RGB(192, 192, 192), TRUE);
    g_app.windowTextBrush = BrushOrWhite(GetSysColor(COLOR_WINDOWTEXT), TRUE);
    g_app.highlightBrush = BrushOrWhite(GetSysColor(COLOR_HIGHLIGHT), TRUE);

    g_app.redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    g_app.highlightPen =
        CreatePen(PS_SOLID, 1, highlight == RGB(0, 0, 0) ? RGB(255, 0, 0) : highlight);
}

// The button bar and drive bar background from the screen: white on a monochrome display,
// grey on a 350-line display, light grey otherwise.
HBRUSH BarClassBrush() {
    HDC dc = GetDC(0);
    int colors = dc ? GetDeviceCaps(dc, NUMCOLORS) : 0;
    int lines = dc ? GetDeviceCaps(dc, VERTRES) : 0;
    if (dc) ReleaseDC(0, dc);
    g_app.monochrome = colors == 2;
    if (g_app.monochrome) return (HBRUSH)GetStockObject(WHITE_BRUSH);
    if (lines == 350) return (HBRUSH)GetStockObject(GRAY_BRUSH);
    return (HBRUSH)GetStockObject(LTGRAY_BRUSH);
}

BOOL RegisterClasses(HINSTANCE inst) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    HBRUSH barBrush = 0;
    struct ClassDef {
        const char *name;
        WNDPROC proc;
        UINT style;
        int extra;
        const char *icon;
        HBRUSH background;
        const char *menu;
        const char *cursor;
    };
    const ClassDef classes[10] = {
        {FRAME_CLASS, QUENFRAMEWNDPROC, 0, 0, "PgmIcon", (HBRUSH)(COLOR_APPWORKSPACE + 1),
         "QuenMenu", nullptr},
        {"QuenViewClass", QUENMDICHILDWNDPROC, 0, 8, "MinimizeIcon", g_app.viewBackBrush, nullptr,
         nullptr},
        {"QuenDirClass", QUENDIRWNDPROC, 0, 12, "DirIcon", (HBRUSH)GetStockObject(LTGRAY_BRUSH),
         nullptr, nullptr},
        {"QuenSplashClass", QUENSPLASHWNDPROC, 0, 0, nullptr, (HBRUSH)GetStockObject(LTGRAY_BRUSH),
         nullptr, nullptr},
        {"QuenTitleClass", QUENTITLEWNDPROC, 0, 0, nullptr, (HBRUSH)GetStockObject(WHITE_BRUSH),
         nullptr, nullptr},
        {"QuenSrchClass", QUENSRCHWNDPROC, CS_DBLCLKS, 16, "SrchIcon",
         (HBRUSH)GetStockObject(WHITE_BRUSH), nullptr, nullptr},
        {"QuenEditClass", QUENEDITWNDPROC, 0, 32, "EditIcon", (HBRUSH)GetStockObject(WHITE_BRUSH),
         nullptr, nullptr},
        {"QuenBarClass", CONTROLBARWNDPROC, CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNCLIENT, 0,
         nullptr, 0, nullptr, nullptr},
        {"QuenDiskClass", QUENDISKWNDPROC, CS_DBLCLKS, 0, nullptr, 0, nullptr, nullptr},
        {"QuenSplitClass", QUENSPLITWNDPROC, CS_DBLCLKS, 0, nullptr,
         (HBRUSH)GetStockObject(BLACK_BRUSH), nullptr, "SplitCursor"},
    };
    for (const ClassDef &c : classes) {
        WNDCLASS wc = {};
        wc.style = c.style;
        wc.lpfnWndProc = c.proc;
        wc.hInstance = inst;
        wc.cbWndExtra = c.extra;
        wc.hIcon = c.icon ? LoadIcon(inst, c.icon) : 0;
        wc.hCursor = c.cursor ? LoadCursor(inst, c.cursor) : arrow;
        wc.hbrBackground = c.background;
        if (!wc.hbrBackground) {
            if (!barBrush) barBrush = BarClassBrush();
            wc.hbrBackground = barBrush;
        }
        wc.lpszMenuName = c.menu;
        wc.lpszClassName = c.name;
        if (!RegisterClass(&wc)) return FALSE;
    }
    return TRUE;
}

void BitmapSize(HBITMAP bmp, SIZE *out) {
    BITMAP bm = {};
    if (bmp && GetObject(bmp, sizeof bm, &bm)) {
        out->cx = bm.bmWidth;
        out->cy = bm.bmHeight;
    } else {
        out->cx = out->cy = 0;
    }
}

void LoadBitmaps(HINSTANCE inst) {
    // A missing picture leaves its handle 0; the drive bar copes with a missing disk picture.
    for (int i = 0; i < BMP_COUNT; ++i) g_app.bitmaps[i] = LoadBitmap(inst, kBitmapNames[i]);
    BitmapSize(g_app.bitmaps[BMP_TOF], &g_app.tofSize);
    BitmapSize(g_app.bitmaps[BMP_NO7], &g_app.no7Size);
    BitmapSize(g_app.bitmaps[BMP_YES7], &g_app.yes7Size);
    BitmapSize(g_app.bitmaps[BMP_FILES], &g_app.filesSize);
    BitmapSize(g_app.bitmaps[BMP_NOFILES], &g_app.noFilesSize);
    BitmapSize(g_app.bitmaps[BMP_NOEXIST], &g_app.noExistSize);
}

void AddExtraFont() {
    char path[PATH_SIZE];
    ProgramDirectory(path, sizeof path);
    lstrcat(path, "vga128.fon");
    OFSTRUCT of = {};
    g_app.extraFontPath[0] = 0;
    if (OpenFile(path, &of, OF_EXIST) == HFILE_ERROR &&
        OpenFile("vga128.fon", &of, OF_EXIST) == HFILE_ERROR)
        return;
    if (AddFontResource(of.szPathName) > 0) {
        lstrcpyn(g_app.extraFontPath, of.szPathName, sizeof g_app.extraFontPath);
        SendMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    }
}

}  // namespace

// The frame's rectangle from the Window setting ("top left bottom right"); FALSE when the value
// is incomplete, not four numbers in the 16-bit coordinate range, is smaller than the frame's
// minimum tracking size, or lies wholly
// off the screen (then the default position is used). A rectangle larger than the screen, or
// reaching past its edges, is brought onto the screen so that the caption and the borders can
// be reached: a hand-edited or stale value never leaves the frame out of reach.
BOOL ParseFrameRect(LPCSTR value, int *x, int *y, int *w, int *h) {
    long v[4];
    const char *p = value;
    for (long &n : v) {
        char *end = nullptr;
        n = std::strtol(p, &end, 10);
        if (end == p || n < -32768 || n > 32767) return FALSE;
        p = end;
    }
    const long top = v[0], left = v[1], bottom = v[2], right = v[3];
    // A frame smaller than the smallest one a user can drag out would be unusable (0 0 0 0
    // gives none at all): such a value counts as malformed.
    if (right - left < GetSystemMetrics(SM_CXMINTRACK) ||
        bottom - top < GetSystemMetrics(SM_CYMINTRACK))
        return FALSE;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (sw > 0 && sh > 0 && (left >= sw || top >= sh || right < 0 || bottom < 0)) return FALSE;
    *x = (int)left;
    *y = (int)top;
    // The writer stores the window rectangle with its right and bottom edges exclusive, so the
    // extent is their difference: saving and starting again keeps the frame's size.
    *w = (int)(right - left);
    *h = (int)(bottom - top);
    if (sw > 0 && sh > 0) {
        if (*w > sw) *w = sw;
        if (*h > sh) *h = sh;
        if (*x < 0) *x = 0;
        if (*y < 0) *y = 0;
        if (*x + *w > sw) *x = sw - *w;
        if (*y + *h > sh) *y = sh - *h;
    }
    return TRUE;
}

namespace {

void CreateSplash(HINSTANCE inst) {
    RECT fr = g_app.startRect;
    int fw = fr.right - fr.left, fh = fr.bottom - fr.top;
    int w = 200, h = 200;
    int x = fw > 210 ? fr.left + fw / 2 - 100 : fr.right > 210 ? fr.left + 5 : 200;
    int y = fh > 210 ? fr.top + fh / 2 - 100 : fr.bottom > 210 ? fr.top + 5 : 50;
    int widest, lineHeight;
    SplashTextExtent(&widest, &lineHeight);
    if (widest + 20 > w) {
        int grow = widest + 20 - w;
        w += grow;
        x -= grow / 2;
    }
    int tall = GetSystemMetrics(SM_CYICON) + 10 * lineHeight;
    if (tall > h) {
        int grow = tall - h;
        h += grow;
        y -= grow / 2 - 1;
    }
    g_app.splash =
        CreateWindow("QuenSplashClass", nullptr, WS_POPUP, x, y, w, h, 0, 0, inst, nullptr);
    if (g_app.splash && g_app.win31) {
        SetWindowPos(g_app.splash, HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW);
        UpdateWindow(g_app.splash);
    }
}

void MakeBarFace() {
    HDC dc = GetDC(0);
    int lines = dc ? GetDeviceCaps(dc, VERTRES) : 0;
    if (dc) ReleaseDC(0, dc);
    COLORREF face = g_app.monochrome ? RGB(255, 255, 255)
                    : lines == 350   ? RGB(128, 128, 128)
                                     : RGB(192, 192, 192);
    g_app.barFaceBrush = CreateSolidBrush(face);
    if (!g_app.barFaceBrush) g_app.barFaceBrush = (HBRUSH)GetStockObject(WHITE_BRUSH);
    g_app.barFacePen = CreatePen(PS_SOLID, 1, face);
}

void CreateButtonBar(HINSTANCE inst) {
    g_app.buttonBar = CreateWindow("QuenBarClass", "QUENControlBar", WS_CHILD, 0, 0, 0, 0,
                                   g_app.frame, 0, inst, nullptr);
    if (!g_app.buttonBar) return;
    int cx = g_app.iconCx, cy = g_app.iconCy;
    g_app.barCombo = CreateWindow(
        "combobox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
        cx * 3 / 2, 2, cx * 3, cy * 4, g_app.buttonBar, (HMENU)100, inst, nullptr);
    InitButtonBar(g_app.buttonBar, g_app.barCombo);
}

void AdjustMenu() {
    HMENU menu = GetMenu(g_app.frame);
    if (!menu) return;
    SetLaunchItemText(g_settings.ConfirmLaunch);
    BuildDeleteTexts(g_settings.ConfirmDelete);
    if (!g_settings.ConfirmDelete) {
        ModifyMenu(menu, 141, MF_BYCOMMAND | MF_STRING, 141, g_frameState.deletePlainText);
        EnableMenuItem(menu, 141, MF_BYCOMMAND | MF_GRAYED);
    }
    if (!GetSystemMetrics(SM_MOUSEPRESENT))
        EnableMenuItem(menu, CMD_BUTTON_BAR, MF_BYCOMMAND | MF_GRAYED);
}

void LoadCursors(HINSTANCE inst) {
    g_app.cursors[CUR_FLOPPY] = LoadCursor(inst, "FloppyCursor");
    g_app.cursors[CUR_HARD] = LoadCursor(inst, "HardCursor");
    g_app.cursors[CUR_FIND] = LoadCursor(inst, "FindCursor");
    g_app.cursors[CUR_COPY] = LoadCursor(inst, "CopyCursor");
    g_app.cursors[CUR_MOVE] = LoadCursor(inst, "MoveCursor");
    g_app.cursors[CUR_WAIT] = LoadCursor(0, IDC_WAIT);
    g_app.cursors[CUR_SPLIT] = LoadCursor(inst, "SplitCursor");
}

}  // namespace

BOOL InitApplication(HINSTANCE inst) {
    g_shellHooks = {ApplyCurrentFileRule, StartSplashTimer, RemoveSplash, UpdateMenuState};
    InstallDirHooks();
    InstallFileSearchHooks();
    g_app.instance = inst;
    DWORD version = GetVersion();
    int major = LOBYTE(LOWORD(version)), minor = HIBYTE(LOWORD(version));
    g_app.win31 = major > 3 || (major == 3 && minor >= 10);

    SetErrorMode(SEM_NOOPENFILEERRORBOX);
    LoadLibraries();
    ReadSettings();
    MakeBrushesAndPens();
    if (!RegisterClasses(inst)) return FALSE;

    g_app.systemFixedFont = (HFONT)GetStockObject(OEM_FIXED_FONT);
    if (!g_app.systemFixedFont) return FALSE;
    TrackFont(g_app.systemFixedFont);

    LoadBitmaps(inst);
    AddExtraFont();
    return TRUE;
}

BOOL InitInstance(HINSTANCE inst, int show) {
    g_app.instance = inst;

    int x, y, w, h;
    if (!ParseFrameRect(g_settings.Window, &x, &y, &w, &h)) {
        x = w = CW_USEDEFAULT;
        y = h = 0;
    }

    HWND frame = CreateWindowEx(WS_EX_ACCEPTFILES, FRAME_CLASS, "QUEN", WS_OVERLAPPEDWINDOW, x, y,
                                w, h, 0, 0, inst, nullptr);
    if (!frame) return FALSE;
    g_app.frame = frame;
    if (g_app.shellLibrary) g_app.pDragAcceptFiles(frame, TRUE);
    GetWindowRect(frame, &g_app.startRect);

    CreateSplash(inst);

    g_app.iconCx = GetSystemMetrics(SM_CXICON);
    g_app.iconCy = GetSystemMetrics(SM_CYICON);
    MakeBarFace();
    CreateButtonBar(inst);

    ShowWindow(frame, show);
    UpdateWindow(frame);
    if (g_app.splash && !g_app.win31) {
        SetWindowPos(g_app.splash, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(g_app.splash);
    }
    // The frame is up: the splash stays above it but is no longer topmost, so a message box of
    // start-up (the mode question for a binary file named at start) comes above the splash.
    if (g_app.splash && g_app.win31)
        SetWindowPos(g_app.splash, HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    AdjustMenu();
    LoadCursors(inst);
    AllocViewerBlocks(g_settings.BlockPointers);
    g_app.accelerators = LoadAccelerators(inst, "QuenMenu");
    g_app.buttonBarShown = g_settings.ButtonBar;
    return ReadFontSettings(frame);
}
