// The frame window: its MDI client and layout, Open as used at start, by a second start and by
// dropped files, the splash timer, the exit prompts and the orderly clean-up at destruction.
#include <cstring>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/settings.h"
#include "dirs/dirs.h"
#include "shell/button_bar.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"
#include "viewer/view_context.h"

char g_currentPath[170];
char g_openMask[170];

namespace {

HWND s_focusAtOpen;

// Names handed to Open while a modal dialog or message box has the frame disabled (a second
// start, typically): opening them then would put a view under the dialog, change the window
// the dialog works on and take the keyboard from it. They are opened, in order, once the frame
// is enabled again; beyond the room here the oldest name is kept and later ones are dropped.
constexpr int kDeferredRoom = 8;
char s_deferredNames[kDeferredRoom][PATH_SIZE];
int s_deferredCount;

BOOL DeferOpen(LPCSTR name) {
    if (s_deferredCount >= kDeferredRoom) return FALSE;
    lstrcpyn(s_deferredNames[s_deferredCount++], name, PATH_SIZE);
    return TRUE;
}

// Opens the names put aside, first come first; stops as soon as a modal window is up again
// (the question an open can ask), keeping the rest for the next time the frame is enabled.
void OpenDeferredNames(HWND frame) {
    while (s_deferredCount > 0 && IsWindowEnabled(frame)) {
        char name[PATH_SIZE];
        lstrcpyn(name, s_deferredNames[0], sizeof name);
        --s_deferredCount;
        memmove(s_deferredNames[0], s_deferredNames[1], (size_t)s_deferredCount * PATH_SIZE);
        SendMessage(frame, WM_COMMAND, CMD_OPEN, (LPARAM)name);
    }
}

HWND ActiveDocument(BOOL *maximised = nullptr) {
    if (!g_app.mdiClient) return 0;
    LRESULT r = SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0);
    if (maximised) *maximised = HIWORD(r) != 0;
    return (HWND)LOWORD(r);
}

BOOL IsClass(HWND w, LPCSTR name) {
    char cls[40];
    return w && GetClassName(w, cls, sizeof cls) && lstrcmp(cls, name) == 0;
}

// Cuts a path to a form DOS accepts as a directory: no trailing backslash except at a drive
// root, and a bare "X:" gets its backslash.
void NormalisePath(LPSTR path) {
    int n = lstrlen(path);
    if (n == 2 && path[1] == ':') {
        lstrcat(path, "\\");
        return;
    }
    if (n > 1 && path[n - 1] == '\\' && !(n == 3 && path[1] == ':')) path[n - 1] = 0;
}

void FrameLayout(HWND frame, WPARAM type, int width, int height) {
    if (!g_app.mdiClient) return;
    if (!g_app.buttonBarShown || !g_app.buttonBar) {
        MoveWindow(g_app.mdiClient, 0, 0, width, height, TRUE);
        return;
    }
    if (type == SIZE_MINIMIZED) return;
    int barHeight = g_app.iconCy / 2 + 12;
    if (g_app.barCombo) {
        RECT cr;
        GetWindowRect(g_app.barCombo, &cr);
        if (cr.bottom - cr.top + 4 > barHeight) barHeight = cr.bottom - cr.top + 4;
    }
    MoveWindow(g_app.mdiClient, 0, barHeight, width, height - barHeight, TRUE);
    UpdateWindow(g_app.mdiClient);
    RECT old;
    GetClientRect(g_app.buttonBar, &old);
    MoveWindow(g_app.buttonBar, 0, 0, width, barHeight, FALSE);
    if (width > old.right) {
        RECT strip = {old.right, 0, width, barHeight};
        InvalidateRect(g_app.buttonBar, &strip, TRUE);
    }
}

void FrameMinimised() {
    g_app.frameMinimised = TRUE;
    HWND doc = ActiveDocument();
    if (IsClass(doc, "QuenViewClass")) SaveCurrentViewState();
    if (IsClass(doc, "QuenViewClass") || IsClass(doc, "QuenEditClass") ||
        IsClass(doc, "QuenSrchClass")) {
        // The icon caption shows "QUEN - title": keep it short with the last path component.
        g_app.savedTitleOwner = doc;
        GetWindowText(doc, g_app.savedChildTitle, sizeof g_app.savedChildTitle);
        if (lstrlen(g_app.savedChildTitle) > 15) {
            const char *name = g_app.savedChildTitle;
            for (const char *p = name; *p; ++p)
                if (*p == '\\' || *p == ':') name = p + 1;
            SetWindowText(doc, name);
        }
    } else {
        g_app.savedChildTitle[0] = 0;
        g_app.savedTitleOwner = 0;
    }
}

void FrameQueryOpen() {
    HWND doc = ActiveDocument();
    BOOL viewCurrent = IsClass(doc, "QuenViewClass");
    if (g_app.savedChildTitle[0] && viewCurrent && g_app.savedTitleOwner &&
        IsWindow(g_app.savedTitleOwner))
        SetWindowText(g_app.savedTitleOwner, g_app.savedChildTitle);
    g_app.savedChildTitle[0] = 0;
    g_app.savedTitleOwner = 0;
    if (!viewCurrent && !GetWindow(g_app.mdiClient, GW_CHILD)) AutoOpenRule(TRUE);
}

void FrameDropFiles(HWND frame, HDROP drop) {
    if (!g_app.shellLibrary) return;
    UINT count = g_app.pDragQueryFile(drop, 0xFFFF, nullptr, 0);
    if (!IsWindowEnabled(frame)) {
        // A modal window is up: the files wait for it like a second start's names, in the
        // order they would have opened.
        for (UINT i = count; i-- > 0;) {
            g_app.pDragQueryFile(drop, i, g_app.dropBuffer, sizeof g_app.dropBuffer);
            DeferOpen(g_app.dropBuffer);
        }
        g_app.pDragFinish(drop);
        return;
    }
    for (UINT i = count; i-- > 0;) {
        g_app.pDragQueryFile(drop, i, g_app.dropBuffer, sizeof g_app.dropBuffer);
        ApplyCurrentFileRule(0);
        g_currentPath[0] = 0;
        // The rule has run for this file: the view's own open must not run it a second time
        // (that would close the window behind the one just replaced as well).
        g_view.ruleApplied = TRUE;
        SendMessage(frame, WM_COMMAND, CMD_OPEN, (LPARAM)g_app.dropBuffer);
        g_view.ruleApplied = FALSE;
    }
    g_app.pDragFinish(drop);
    if (g_settings.NextFile.tile) SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
}

void FrameDestroy(HWND frame) {
    if (g_app.helpUsed) WinHelp(frame, "quen.hlp", HELP_QUIT, 0);
    MarkCurrentViewClosing();
    if (g_app.commDlgLibrary) FreeLibrary(g_app.commDlgLibrary);
    g_app.commDlgLibrary = 0;
    g_app.commonDialogsUsable = FALSE;
    if (g_app.shellLibrary) {
        g_app.pDragAcceptFiles(frame, FALSE);
        FreeLibrary(g_app.shellLibrary);
        g_app.shellLibrary = 0;
    }
    g_app.shuttingDown = TRUE;

    for (HBITMAP &b : g_app.bitmaps) {
        if (b) DeleteObject(b);
        b = 0;
    }
    if (g_app.blueBrush) DeleteObject(g_app.blueBrush);
    g_app.blueBrush = 0;
    static const char *const classes[] = {"QuenViewClass", "QuenDirClass",   "QuenSrchClass",
                                          "QuenEditClass", "QuenDiskClass",  "QuenSplitClass",
                                          "QuenBarClass",  "QuenSplashClass"};
    for (const char *c : classes) UnregisterClass(c, g_app.instance);

    DeleteTrackedObjects();
    if (g_app.extraFontPath[0]) {
        RemoveFontResource(g_app.extraFontPath);
        g_app.extraFontPath[0] = 0;
        SendMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    }
    if (g_app.barFaceBrush && g_app.barFaceBrush != (HBRUSH)GetStockObject(WHITE_BRUSH))
        DeleteObject(g_app.barFaceBrush);
    HPEN *pens[3] = {&g_app.redPen, &g_app.highlightPen, &g_app.barFacePen};
    for (HPEN *p : pens) {
        if (*p) DeleteObject(*p);
        *p = 0;
    }
    g_app.barFaceBrush = 0;
    PostQuitMessage(0);
}

}  // namespace

BOOL FrameQueryClose(HWND frame) {
    if (g_settings.optionsChanged &&
        MessageBox(frame, "You changed QUEN's options.\nSave new settings?", "Save QUEN?",
                   MB_YESNO | MB_ICONQUESTION) == IDYES) {
        SaveSettingsAtExit();
        // The writers report nothing: Tabs, one of the keys just written, is written again with
        // its result examined, so a QUEN.INI that cannot be written is told.
        char tabs[8];
        wsprintf(tabs, "%d", g_settings.Tabs);
        if (!WritePrivateProfileString(SECTION_MAIN, "Tabs", tabs, QUEN_INI))
            MessageBox(frame, "The settings could not be written to QUEN.INI.", nullptr,
                       MB_OK | MB_ICONEXCLAMATION);
    }

    RECT now;
    GetWindowRect(frame, &now);
    if (!IsIconic(frame) && !EqualRect(&now, &g_app.startRect) &&
        MessageBox(frame, "Save new overall QUEN window position?", "QUEN Save?",
                   MB_YESNO | MB_ICONQUESTION) == IDYES)
        WriteWindowPosition(frame);

    // Each editor may ask to save its text; one that refuses cancels the close.
    ShowWindow(g_app.mdiClient, SW_HIDE);
    for (;;) {
        HWND editor = 0;
        for (HWND w = GetWindow(g_app.mdiClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (IsClass(w, "QuenEditClass")) {
                editor = w;
                break;
            }
        if (!editor) break;
        SendMessage(editor, WM_CLOSE, 0, 0);
        if (IsWindow(editor)) {
            ShowWindow(g_app.mdiClient, SW_SHOW);
            return FALSE;
        }
    }

    SendMessage(frame, WM_COMMAND, CMD_CLOSE_ALL, 0);
    if (g_app.buttonBar) DestroyWindow(g_app.buttonBar);
    g_app.buttonBar = 0;
    g_app.barCombo = 0;
    return TRUE;
}

void FrameOpen(HWND frame, LPARAM lParam) {
    s_focusAtOpen = GetFocus();
    // lParam 0, the accelerator form (low word 0, high word 1) and an empty text give no name.
    LPCSTR name = nullptr;
    if (lParam && !(LOWORD(lParam) == 0 && HIWORD(lParam) == 1) && ((LPCSTR)lParam)[0])
        name = (LPCSTR)lParam;

    BOOL named = name != nullptr;
    BOOL namedDirectory = FALSE;
    if (named) {
        char work[PATH_SIZE];
        lstrcpyn(work, name, sizeof work);
        // Names written with "/" are DOS paths all the same: nothing after this sees a "/".
        for (char *p = work; *p; ++p)
            if (*p == '/') *p = '\\';
        // What the name is: a file (also a new name, which the search may find elsewhere), a
        // directory or drive, or a mask for a directory window.
        int bits = ClassifyPath(work);
        int what = bits == 0                  ? 0
                   : (bits & PATH_WILD_DRIVE) ? 0
                   : (bits & PATH_WILDCARDS)  ? 3
                   : (bits & PATH_FILE)       ? 1
                                              : 2;
        switch (what) {
            case 0:
                MessageBox(frame, "Could not open that file.", nullptr, MB_OK | MB_ICONEXCLAMATION);
                break;
            case 1:
                if (OpenFileInView(work)) return;
                named = FALSE;  // as if no name had been given
                break;
            case 2:
                lstrcpyn(g_currentPath, work, sizeof g_currentPath);
                namedDirectory = TRUE;
                break;
            case 3: {
                int cut = -1;
                for (int i = 0; work[i]; ++i)
                    if (work[i] == '\\' || work[i] == ':') cut = i;
                lstrcpyn(g_openMask, work + cut + 1, sizeof g_openMask);
                if (cut >= 0) {
                    work[work[cut] == ':' ? cut + 1 : cut] = 0;
                    lstrcpyn(g_currentPath, work, sizeof g_currentPath);
                }
                break;
            }
            default: break;
        }
    }
    if (named) {
        NormalisePath(g_currentPath);
        if (g_currentPath[0]) _chdir(g_currentPath);
        if (g_currentPath[0] && g_currentPath[1] == ':') {
            int drive = (g_currentPath[0] | 0x20) - 'a' + 1;
            if (_chdrive(drive) != 0) {
                MessageBox(frame, "Could not change to that drive", nullptr,
                           MB_OK | MB_ICONEXCLAMATION);
            } else {
                char full[PATH_SIZE];
                if (_getdcwd(drive, full, sizeof full))
                    lstrcpyn(g_currentPath, full, sizeof g_currentPath);
            }
        }
    } else {
        if (OpenPendingList()) return;
        if (!g_currentPath[0]) {
            g_currentPath[0] = (char)('A' + _getdrive() - 1);
            lstrcpy(g_currentPath + 1, ":\\");
        }
        char root[4] = {g_currentPath[0], ':', '\\', 0};
        HWND existing = FindDirWindow(root);
        if (existing) {
            SendMessage(g_app.mdiClient, WM_MDIACTIVATE, existing, 0);
            if (IsIconic(existing)) SendMessage(g_app.mdiClient, WM_MDIRESTORE, existing, 0);
            return;
        }
    }
    char root[4] = {g_currentPath[0], g_currentPath[1], g_currentPath[2], 0};
    // A directory named to Open that no window can show is not passed over in silence.
    if (root[0] && !OpenDirWindow(root) && namedDirectory)
        MessageBox(frame, "Could not open that file.", nullptr, MB_OK | MB_ICONEXCLAMATION);
}

LRESULT QUENFRAMEWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            g_app.frame = hwnd;
            g_app.blueBrush = CreateSolidBrush(RGB(0, 0, 255));
            char help[PATH_SIZE];
            lstrcpyn(help, g_app.modulePath, sizeof help);
            int cut = 0;
            for (int i = 0; help[i]; ++i)
                if (help[i] == '\\' || help[i] == ':') cut = i + 1;
            help[cut] = 0;
            lstrcat(help, "quen.hlp");
            OFSTRUCT of;
            lstrcpy(g_app.helpPath,
                    OpenFile(help, &of, OF_EXIST) != HFILE_ERROR ? help : "quen.hlp");

            CLIENTCREATESTRUCT ccs;
            ccs.hWindowMenu = GetSubMenu(GetMenu(hwnd), WINDOW_MENU_POS);
            ccs.idFirstChild = FIRST_CHILD_ID;
            g_app.mdiClient = CreateWindow(
                "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0,
                0, hwnd, (HMENU)MDI_CLIENT_ID, g_app.instance, &ccs);
            if (!g_app.mdiClient) return -1;
            ShowWindow(g_app.mdiClient, SW_SHOW);
            InitViewerState();
            InstallFrameHooks();
            return 0;
        }
        case WM_SIZE:
            FrameLayout(hwnd, wParam, LOWORD(lParam), HIWORD(lParam));
            if (wParam == SIZE_MINIMIZED) {
                FrameMinimised();
            } else {
                g_app.frameMinimised = FALSE;
                if (g_settings.NextFile.tile && g_app.mdiClient)
                    SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
            }
            return 0;
        case WM_QUERYOPEN: FrameQueryOpen(); break;
        case WM_ENABLE:
            // Posted: the modal loop that enabled the frame has not returned yet.
            if (wParam && s_deferredCount > 0) PostMessage(hwnd, WM_COMMAND, CMD_OPEN_DEFERRED, 0);
            break;
        case WM_ACTIVATEAPP:
            if (wParam) {
                if (!g_app.activatedOnce)
                    g_app.activatedOnce = TRUE;
                else
                    NoteAppReactivated(hwnd);
            }
            break;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case CMD_OPEN:
                    if (!IsWindowEnabled(hwnd) && lParam && HIWORD(lParam) != 1 &&
                        ((LPCSTR)lParam)[0]) {
                        DeferOpen((LPCSTR)lParam);
                        return 0;
                    }
                    FrameOpen(hwnd, lParam);
                    return 0;
                case CMD_EXIT: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
                case CMD_OPEN_DEFERRED: OpenDeferredNames(hwnd); return 0;
            }
            return FrameCommand(hwnd, wParam, lParam);
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
        case WM_MENUSELECT:
        case WM_ENTERIDLE:
            if (FrameMenuMessage(hwnd, msg, wParam, lParam)) return 0;
            break;
        case WM_FREEGLOBAL:
            if (wParam) GlobalFree((HGLOBAL)wParam);
            return 0;
        case WM_TIMER:
            if (wParam == SPLASH_TIMER) {
                RemoveSplash();
                return 0;
            }
            break;
        case WM_DROPFILES: FrameDropFiles(hwnd, (HDROP)wParam); return 0;
        case WM_LBUTTONDOWN:
            // A click on the frame's own client area ends the find box's turn as a press in
            // the bar does.
            BarPressPreamble();
            break;
        case WM_CLOSE:
        case WM_QUERYENDSESSION:
            if (!FrameQueryClose(hwnd)) return 0;
            break;
        case WM_DESTROY: FrameDestroy(hwnd); return 0;
    }
    return DefFrameProc(hwnd, g_app.mdiClient, msg, wParam, lParam);
}
