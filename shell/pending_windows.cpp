// Placeholders for entry points whose subsystems come later: each does the least that keeps
// the program running (default window handling, nothing opened). Remove a placeholder when
// its real function lands.
#include "shell/pending.h"

#include "shell/app_state.h"
#include "shell/frame.h"
#include "search/search_commands.h"

// FIXME: replaced by the directory window.
LRESULT QUENDIRWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefMDIChildProc(w, m, wp, lp);
}
// FIXME: replaced by the title lock.
LRESULT QUENTITLEWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}
// FIXME: replaced by the search-result windows.
LRESULT QUENSRCHWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefMDIChildProc(w, m, wp, lp);
}
// FIXME: replaced by the editor window.
LRESULT QUENEDITWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefMDIChildProc(w, m, wp, lp);
}
// FIXME: replaced by the button bar.
LRESULT CONTROLBARWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CLOSE) {
        ShowWindow(w, SW_HIDE);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}
// FIXME: replaced by the drive bar.
LRESULT QUENDISKWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}
// FIXME: replaced by the splitter.
LRESULT QUENSPLITWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// FIXME: replaced by the file types reader.
void ReadSpecialTypes() {}
// FIXME: replaced by the button bar (combo box subclass and the button icons).
void InitButtonBar(HWND, HWND) {}
// FIXME: replaced by the directory window.
BOOL OpenDirWindow(LPCSTR) { return FALSE; }
// FIXME: replaced by the file search's path classification.
int ClassifyOpenName(LPCSTR name) {
    for (const char *p = name; *p; ++p)
        if (*p == '*' || *p == '?') return 3;
    dos_stat_t st;
    if (dos_stat(name, &st) != 0) return 0;
    return (st.attrib & _A_SUBDIR) ? 2 : 1;
}
// FIXME: replaced by the search-result windows' selection list.
BOOL OpenPendingList() { return FALSE; }
// FIXME: replaced by the frame's window rules.
void ApplyCurrentFileRule(HWND) {}
// FIXME: replaced by the frame's window rules (AutoOpen).
void AutoOpenRule(BOOL) {}
// FIXME: replaced by the directory window's path look-up.
HWND FindDirWindow(LPCSTR) { return 0; }

// FIXME: replaced by the frame commands and menu state. Until then only the commands needed to
// run, show the About box and exit in order are handled here.
LRESULT FrameCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
    HWND client = g_app.mdiClient;
    switch (LOWORD(wParam)) {
    case CMD_CLOSE_ALL: {
        // Every document window is closed; each may still refuse.
        HWND child = GetWindow(client, GW_CHILD);
        while (child) {
            HWND next = GetWindow(child, GW_HWNDNEXT);
            if (!GetWindow(child, GW_OWNER)) SendMessage(child, WM_CLOSE, 0, 0);
            child = next;
        }
        return 0;
    }
    case 100:
        DialogBox(g_app.instance, "ABOUTBOX", frame, ABOUT);
        return 0;
    // FIXME: the frame's command routing takes these over.
    case 200:
        CmdFind(frame);
        return 0;
    case 203:
        CmdFindNext(frame);
        return 0;
    case 204:
        CmdFindAdvanced(frame);
        return 0;
    case CMD_BUTTON_BAR: {
        if (!g_app.buttonBar || !client) return 0;
        RECT rc;
        GetClientRect(frame, &rc);
        int barHeight = g_app.iconCy / 2 + 12;
        if (!GetSystemMetrics(SM_MOUSEPRESENT)) {
            EnableMenuItem(GetMenu(frame), CMD_BUTTON_BAR, MF_BYCOMMAND | MF_GRAYED);
            if (!IsWindowVisible(g_app.buttonBar)) return 0;
        }
        if (!IsWindowVisible(g_app.buttonBar) && GetSystemMetrics(SM_MOUSEPRESENT)) {
            g_app.buttonBarShown = TRUE;
            BringWindowToTop(g_app.buttonBar);
            MoveWindow(client, 0, barHeight, rc.right, rc.bottom - barHeight, TRUE);
            MoveWindow(g_app.buttonBar, 0, 0, rc.right, barHeight, TRUE);
            ShowWindow(g_app.buttonBar, SW_SHOW);
        } else {
            g_app.buttonBarShown = FALSE;
            ShowWindow(g_app.buttonBar, SW_HIDE);
            MoveWindow(client, 0, 0, rc.right, rc.bottom, TRUE);
        }
        return 0;
    }
    case 4001:
        SendMessage(client, WM_MDITILE, 0, 0);
        return 0;
    case 4002:
        SendMessage(client, WM_MDICASCADE, 0, 0);
        return 0;
    case 4004:
        SendMessage(client, WM_MDIICONARRANGE, 0, 0);
        return 0;
    }
    return DefFrameProc(frame, client, WM_COMMAND, wParam, lParam);
}
