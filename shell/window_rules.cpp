// The shell's window rules: what happens to the previous document window when a file is
// opened, closing one document window or all of them, opening something when none is left,
// and cycling through the document windows.
#include <vector>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/resource.h"
#include "app/settings.h"
#include "filesearch/file_search_commands.h"
#include "shell/frame_commands.h"
#include "viewer/doc_windows.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

namespace {

HWND ActiveDocument() {
    if (!g_app.mdiClient) return 0;
    return (HWND)(uintptr_t)LOWORD(SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0));
}

bool ClassIs(HWND w, LPCSTR name) {
    char cls[64];
    return w && GetClassName(w, cls, sizeof cls) && lstrcmp(cls, name) == 0;
}

// The MDI children of one class (icon titles are owned windows and are skipped).
std::vector<HWND> ChildrenOfClass(LPCSTR cls) {
    std::vector<HWND> out;
    if (!g_app.mdiClient) return out;
    for (HWND w = GetWindow(g_app.mdiClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (!GetWindow(w, GW_OWNER) && ClassIs(w, cls)) out.push_back(w);
    return out;
}

bool AnyDocumentLeft() {
    if (DocWindowCount() > 0) return true;
    for (LPCSTR cls : {VIEW_CLASS, EDIT_CLASS, SRCH_CLASS, DIR_CLASS})
        if (!ChildrenOfClass(cls).empty()) return true;
    return false;
}

// Closes any kind of document window: views through the view's own close.
void CloseAnyDocument(HWND w) {
    if (ClassIs(w, VIEW_CLASS))
        CloseView(w);
    else
        CloseDocumentWindow(w);
}

HWND s_beingClosed;  // the window CloseDocumentWindow is closing

}  // namespace

void ApplyCurrentFileRule(HWND window) {
    HWND w = window ? window : ActiveDocument();
    if (!w || !IsWindow(w)) return;
    if (g_settings.PreviousFile.closePrevious) {
        INT16 autoOpen = g_settings.AutoOpen;
        g_settings.AutoOpen = 0;
        CloseAnyDocument(w);
        g_settings.AutoOpen = autoOpen;
    } else if (g_settings.PreviousFile.minimisePrevious) {
        if (!IsIconic(w)) ShowWindow(w, SW_MINIMIZE);
    }
}

int CloseDocumentWindow(HWND w) {
    if (!w || !IsWindow(w) || w == g_app.frame || w == g_app.mdiClient) return 0;
    if (w == s_beingClosed) return 0;  // already on its way
    HWND outer = s_beingClosed;
    s_beingClosed = w;
    ShowWindow(w, SW_HIDE);
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    if (!g_app.win31 && IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SendMessage(w, WM_CLOSE, 0, 0);
    s_beingClosed = outer;
    if (!IsWindow(w)) {
        RemoveDocWindow(w);
        RemoveWindowKind(w);
        if (!AnyDocumentLeft()) {
            UpdateMenuState(g_app.frame);
            RefreshResultWindows();
            // Close and Close All do not open anything for the windows they close.
            if (!g_frameState.closingAll) AutoOpen(FALSE);
        } else if (g_settings.NextFile.tile && g_app.mdiClient) {
            SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
        }
        return 1;
    }
    // It refused (an editor whose text was not saved): show it again as it was.
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    ShowWindow(w, SW_SHOW);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    if (!g_app.win31 && g_app.mdiClient) InvalidateRect(g_app.mdiClient, nullptr, TRUE);
    return 0;
}

void AutoOpen(BOOL ignoreIconic) {
    if (!g_settings.AutoOpen || g_app.shuttingDown || !g_app.frame) return;
    if (!ignoreIconic && IsIconic(g_app.frame)) return;
    if (AnyDocumentLeft()) return;
    BOOL next = !IsCommandGreyed(IDM_NEXT);
    PostMessage(g_app.frame, WM_COMMAND, next ? IDM_NEXT : IDM_OPEN, 0);
}

void AutoOpenRule(BOOL ignoreIconic) { AutoOpen(ignoreIconic); }

void NextWindow() {
    if (!g_app.mdiClient) return;
    HWND before = ActiveDocument();
    SendMessage(g_app.mdiClient, WM_MDINEXT, 0, 0);
    HWND now = ActiveDocument();
    if (!now || now == before || !IsIconic(now)) return;
    if (g_settings.PreviousFile.minimisePrevious && before && IsWindow(before))
        ShowWindow(before, SW_MINIMIZE);
    SendMessage(g_app.mdiClient, WM_MDIRESTORE, now, 0);
    if (g_settings.NextFile.tile)
        SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
    else if (g_settings.NextFile.cascade)
        SendMessage(g_app.mdiClient, WM_MDICASCADE, 0, 0);
}

void CloseCommand() {
    HWND doc = 0;
    int kind = ClassifyFocus(GetFocus(), &doc, nullptr);
    g_frameState.closingAll = TRUE;
    if (kind == KIND_VIEW)
        CloseView(doc);
    else if (kind != KIND_NONE)
        CloseDocumentWindow(doc);
    g_frameState.closingAll = FALSE;
}

void CloseAllCommand() {
    g_frameState.closingAll = TRUE;
    // Editors first: the first that refuses ends their pass, not the others.
    for (HWND w : ChildrenOfClass(EDIT_CLASS))
        if (IsWindow(w) && !CloseDocumentWindow(w)) break;
    for (HWND w : ChildrenOfClass(SRCH_CLASS))
        if (IsWindow(w)) CloseDocumentWindow(w);
    for (HWND w : ChildrenOfClass(VIEW_CLASS))
        if (IsWindow(w)) CloseView(w);
    for (HWND w : ChildrenOfClass(DIR_CLASS))
        if (IsWindow(w)) CloseDocumentWindow(w);
    g_frameState.closingAll = FALSE;
    if (!AnyDocumentLeft()) UpdateMenuState(g_app.frame);
}
