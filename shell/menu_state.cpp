// The menu state: which items are enabled, greyed, checked and how Delete and Launch read, by
// the kind of the active document window; the Window menu's pictures of the window kinds.
#include "app/app_state.h"
#include "app/find_pattern.h"
#include "app/resource.h"
#include "app/settings.h"
#include "dirs/dir_commands.h"
#include "search/find_dialogs.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"
#include "viewer/doc_windows.h"
#include "viewer/file_buffer.h"
#include "viewer/view_context.h"

namespace {

// One row of the enable table: the item and E (1) or G (0) for view, editor, result list or
// directory, and none.
struct EnableRow {
    UINT item;
    // list also serves any kind that is not view, editor or none, as the selection in
    // UpdateMenuState falls through to it.
    BYTE view, editor, list, none;
};

// These are the values a change of kind starts from. IDM_NEXT, IDM_COPY and IDM_FINDNEXT, for
// example, are 0 in all four columns because a next file, a selection or a find request turns them
// on afterwards.
constexpr EnableRow kEnableTable[] = {
    {IDM_SAVE, 0, 1, 0, 0},      {IDM_SAVEAS, 0, 1, 0, 0},      {IDM_CLOSE, 1, 1, 1, 0},
    {IDM_CLOSEALL, 1, 1, 1, 0},  {IDM_NEXT, 0, 0, 0, 0},        {IDM_DELETE, 1, 1, 1, 0},
    {IDM_PRINT, 1, 1, 1, 0},     {IDM_UNDO, 0, 0, 0, 0},        {IDM_CUT, 0, 0, 0, 0},
    {IDM_COPY, 0, 0, 0, 0},      {IDM_PASTE, 0, 0, 0, 0},       {IDM_DESELECT, 0, 1, 1, 0},
    {IDM_EDIT, 1, 0, 0, 0},      {IDM_LAUNCH, 1, 0, 0, 0},      {IDM_HEX, 1, 0, 0, 0},
    {IDM_TEXT, 1, 0, 0, 0},      {IDM_STRIP, 1, 0, 0, 0},       {IDM_SPCLCHARS, 1, 0, 0, 0},
    {IDM_COLORS, 1, 1, 1, 0},    {IDM_FIND, 1, 1, 0, 0},        {IDM_FINDNEXT, 0, 0, 0, 0},
    {IDM_GOTOLINE, 1, 1, 0, 0},  {IDM_HOME, 1, 1, 1, 0},        {IDM_END, 1, 1, 1, 0},
    {IDM_TITLELOCK, 0, 0, 0, 0}, {IDM_TITLEUNLOCK, 0, 0, 0, 0}, {IDM_VSCROLLBAR, 1, 0, 0, 0},
    {IDM_FOLLOW, 1, 0, 0, 0},    {IDM_UTF8, 1, 0, 0, 0},
};
// Adding or removing a row means changing 29 as well, or the build stops here.
static_assert(sizeof kEnableTable / sizeof kEnableTable[0] == 29);

// Null as long as there is no frame, so callers test the result before using it.
HMENU FrameMenu() { return g_app.frame ? GetMenu(g_app.frame) : 0; }

void Enable(HMENU menu, UINT item, BOOL on) {
    EnableMenuItem(menu, item, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void Check(HMENU menu, UINT item, BOOL on) {
    CheckMenuItem(menu, item, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Sets the Delete item's text, keeping its enabled or greyed state.
void SetDeleteText(HMENU menu, LPCSTR text) {
    // ModifyMenu replaces the item's flags along with its text. The grey bits are therefore read
    // first and passed back, or a greyed Delete would become enabled. The value -1 means the menu
    // has no such item.
    UINT state = GetMenuState(menu, IDM_DELETE, MF_BYCOMMAND);
    if (state == (UINT)-1) return;
    ModifyMenu(menu, IDM_DELETE, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_DISABLED)),
               IDM_DELETE, text);
}

// The dialog's flag is not enough by itself: a hex pattern also needs at least one byte and a text
// pattern a non-empty first string.
BOOL FindRequestDefined() {
    const FindPattern &fp = g_findPattern;
    return g_findDialog.findNextEnabled && (fp.isHex ? fp.hexLen1 > 0 : fp.findString1[0] != 0);
}

int SelectedCount(HWND list) {
    if (!list || !IsWindow(list)) return 0;
    LRESULT n = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    return n < 0 ? 0 : (int)n;  // a single-selection list answers with an error: none
}

// Runs as the menu bar is entered and refreshes what can change while the kind stays the same:
// check marks, selection, undo and clipboard.
void InitMenuForKind(HMENU menu) {
    HWND doc = 0, inner = 0;
    HWND focus = GetFocus();
    int kind = ClassifyFocus(focus, &doc, &inner);
    // The items were enabled for menuKind. If the focus is now in another kind of window, the
    // steps below would mix the states of two kinds, so the menu is left alone until
    // UpdateMenuState has recorded the new kind.
    if (kind != g_frameState.menuKind) return;
    FrameState &s = g_frameState;
    Check(menu, IDM_WRAP, g_settings.WrapLines);
    switch (kind) {
        case KIND_VIEW: {
            SetDeleteText(menu, s.deleteFileText);
            Check(menu, IDM_STRIP, g_viewModes.stripBit7);
            Check(menu, IDM_TEXT, !g_viewModes.hex);
            Check(menu, IDM_HEX, g_viewModes.hex);
            Check(menu, IDM_FOLLOW, g_view.position.follow);
            Check(menu, IDM_UTF8, g_view.look.utf8);
            Enable(menu, IDM_PRINT, TRUE);
            BOOL sel = g_selection.state != 0;
            Enable(menu, IDM_SAVEAS, sel);
            Enable(menu, IDM_DESELECT, sel);
            break;
        }
        case KIND_EDITOR: {
            SetDeleteText(menu, s.deleteFileText);
            Check(menu, IDM_STRIP, FALSE);
            Check(menu, IDM_HEX, FALSE);
            Enable(menu, IDM_PRINT, TRUE);
            Enable(menu, IDM_UNDO, inner && SendMessage(inner, EM_CANUNDO, 0, 0));
            // EM_GETSEL packs the start into the low word and the end into the high word. Start 5
            // and end 9 is a selection; 5 and 5 is just the caret. Without an inner window both
            // words are 0, so Cut, Copy and Deselect are greyed.
            DWORD sel = inner ? (DWORD)SendMessage(inner, EM_GETSEL, 0, 0) : 0;
            BOOL some = LOWORD(sel) != HIWORD(sel);
            Enable(menu, IDM_CUT, some);
            Enable(menu, IDM_COPY, some);
            Enable(menu, IDM_DESELECT, some);
            BOOL paste = FALSE;
            // Opening fails while another program holds the clipboard; Paste is then greyed for
            // this opening of the menu. CloseClipboard belongs inside the branch because it must
            // pair with a successful open.
            if (OpenClipboard(g_app.frame)) {
                paste = IsClipboardFormatAvailable(CF_TEXT);
                CloseClipboard();
            }
            Enable(menu, IDM_PASTE, paste);
            break;
        }
        case KIND_DIR: {
            Enable(menu, IDM_PRINT, FALSE);
            int n = SelectedCount(inner);
            // With no file selected, Delete applies to the directory if the focus is on the tree
            // list, and otherwise gets the plain wording.
            if (n == 0) {
                HWND tree = DirTreeList(doc);
                SetDeleteText(menu, tree && focus == tree ? s.deleteDirText : s.deletePlainText);
                Enable(menu, IDM_DELETE, TRUE);
                Enable(menu, IDM_DESELECT, FALSE);
            } else {
                SetDeleteText(menu, n == 1 ? s.deleteFileText : s.deleteFilesText);
                Enable(menu, IDM_DESELECT, TRUE);
            }
            break;
        }
        case KIND_RESULT: {
            Enable(menu, IDM_PRINT, TRUE);
            int n = SelectedCount(inner);
            // With nothing selected the old wording stays, as the item is greyed below anyway.
            if (n > 0) SetDeleteText(menu, n == 1 ? s.deleteFileText : s.deleteFilesText);
            Enable(menu, IDM_COPY, n > 0);
            Enable(menu, IDM_DESELECT, n > 0);
            Enable(menu, IDM_SAVEAS, n > 0);
            Enable(menu, IDM_DELETE, n > 0);
            break;
        }
    }
}

// The Window popup: each document window's entry gets the picture of its kind, and the check
// mark picture for the active one.
void MarkWindowMenu(HMENU popup) {
    // A popup of two items or fewer has nothing to mark. A failed count of -1 gives -3 and also
    // leaves at the test below.
    int n = GetMenuItemCount(popup) - 2;
    if (n > 9) n = 9;
    if (n <= 0) return;
    int done = 0;
    int index = 0;
    while (done < n) {
        HWND w = NextDocWindow(&index, nullptr);
        if (!w) break;
        int id = GetDlgCtrlID(w);
        // Windows whose id lies outside the first n are passed over without being counted. With n
        // = 3 the accepted ids run from FIRST_CHILD_ID to FIRST_CHILD_ID + 2. The loop still ends,
        // because NextDocWindow returning null breaks it.
        if (id < FIRST_CHILD_ID || id > FIRST_CHILD_ID - 1 + n) continue;
        SetMenuItemBitmaps(popup, (UINT)id, MF_BYCOMMAND, WindowKindPicture(w),
                           g_app.bitmaps[BMP_MENUCHECK]);
        ++done;
    }
}

}  // namespace

// A missing menu or an unknown command counts as greyed.
BOOL IsCommandGreyed(UINT command) {
    HMENU menu = FrameMenu();
    if (!menu) return TRUE;
    UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    return state == (UINT)-1 || (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

void NoNextFile() {
    // Cleared even without a menu, so that a later UpdateMenuState does not enable Next again.
    g_frameState.nextFileAvailable = FALSE;
    if (HMENU menu = FrameMenu()) Enable(menu, IDM_NEXT, FALSE);
}

void UpdateMenuState(HWND window) {
    HMENU menu = FrameMenu();
    int kind = ClassifyFocus(window, nullptr, nullptr);
    // Recorded before the menu test, because InitMenuForKind and EnableFileItems compare against
    // it whether or not a menu existed at this moment.
    g_frameState.menuKind = (INT16)kind;
    if (!menu) return;
    // The table pass must come first: it overwrites each listed item, and the steps after it
    // adjust single items. Run the other way round, it would grey them again.
    for (const EnableRow &r : kEnableTable) {
        BYTE on = kind == KIND_VIEW     ? r.view
                  : kind == KIND_EDITOR ? r.editor
                  : kind == KIND_NONE   ? r.none
                                        : r.list;
        Enable(menu, r.item, on);
    }
    const BOOL next = g_frameState.nextFileAvailable;
    if (next) Enable(menu, IDM_NEXT, TRUE);
    switch (kind) {
        case KIND_VIEW:
            // InitMenuForKind sets Save As and Deselect again when the menu opens, but not Copy or
            // the title lock, which keep what they are given here.
            if (g_selection.state) {
                Enable(menu, IDM_COPY, TRUE);
                Enable(menu, IDM_DESELECT, TRUE);
                Enable(menu, IDM_TITLELOCK, TRUE);
                Enable(menu, IDM_SAVEAS, TRUE);
            }
            if (FindRequestDefined()) Enable(menu, IDM_FINDNEXT, TRUE);
            if (g_view.titleLock.titlePane) Enable(menu, IDM_TITLEUNLOCK, TRUE);
            break;
        case KIND_EDITOR:
            if (FindRequestDefined()) Enable(menu, IDM_FINDNEXT, TRUE);
            break;
        case KIND_RESULT:
        case KIND_DIR:
            // Overrides the 0 of the list column: in lists and directories, Edit and Launch are
            // available exactly when a next file is.
            Enable(menu, IDM_EDIT, next);
            Enable(menu, IDM_LAUNCH, next);
            break;
    }
}

void EnableFileItems(BOOL enable) {
    // A view keeps the Delete, Edit and Launch states that the table gave it.
    if (g_frameState.menuKind == KIND_VIEW) return;
    HMENU menu = FrameMenu();
    if (!menu) return;
    Enable(menu, IDM_DELETE, enable);
    Enable(menu, IDM_EDIT, enable);
    Enable(menu, IDM_LAUNCH, enable);
}

// Only stores the texts; the menu changes when SetDeleteText or OptionsOk next uses one. The
// longest, "&Delete Files...", a tab and "Ctrl+D", takes 24 bytes with its null, and wsprintf does
// not check that the buffer holds it.
void BuildDeleteTexts(BOOL confirm) {
    FrameState &s = g_frameState;
    const char *tail = confirm ? "...\tCtrl+D" : "\tCtrl+D";
    wsprintf(s.deleteFileText, "&Delete File%s", tail);
    wsprintf(s.deleteFilesText, "&Delete Files%s", tail);
    wsprintf(s.deleteDirText, "&Delete Dir%s", tail);
    wsprintf(s.deletePlainText, "&Delete%s", tail);
}

void SetLaunchItemText(BOOL confirm) {
    HMENU menu = FrameMenu();
    if (!menu) return;
    UINT state = GetMenuState(menu, IDM_LAUNCH, MF_BYCOMMAND);
    if (state == (UINT)-1) return;
    ModifyMenu(menu, IDM_LAUNCH, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_DISABLED)),
               IDM_LAUNCH, confirm ? "&Launch...\tCtrl+L" : "&Launch\tCtrl+L");
}

BOOL FrameMenuMessage(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITMENU:
            if ((HMENU)wParam == GetMenu(frame)) InitMenuForKind((HMENU)wParam);
            return FALSE;
        case WM_INITMENUPOPUP: {
            if (HIWORD(lParam)) return FALSE;  // a system menu
            BOOL maximised = FALSE;
            if (g_app.mdiClient) {
                LRESULT r = SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0);
                maximised = LOWORD(r) && HIWORD(r);
            }
            // A maximised MDI child puts its system menu at the front of the menu bar, which moves
            // each popup one place to the right.
            int position = maximised ? WINDOW_MENU_POS + 1 : WINDOW_MENU_POS;
            HMENU popup = (HMENU)wParam;
            // The position alone is not enough, since a nested popup can have the same index
            // within its own parent; the handle settles it.
            if (LOWORD(lParam) == position && popup == GetSubMenu(GetMenu(frame), position))
                MarkWindowMenu(popup);
            return FALSE;
        }
        case WM_MENUSELECT:
            // A popup reports its handle and MF_POPUP; only command items are remembered.
            g_frameState.menuItem = (LOWORD(lParam) != 0xFFFF && !(LOWORD(lParam) & MF_POPUP))
                                        ? (UINT)LOWORD(wParam)
                                        : 0;
            return FALSE;
        case WM_ENTERIDLE: {
            static BOOL helpShown;  // once per press of F1
            if (wParam != MSGF_MENU) return FALSE;
            // Windows repeats WM_ENTERIDLE while the menu waits, so holding F1 would open help
            // again and again. The high bit tells that the key is down now, and releasing it
            // rearms helpShown. If nothing is highlighted the flag stays clear, so moving to an
            // item with F1 still held shows its help.
            if (!(GetKeyState(VK_F1) & 0x8000)) {
                helpShown = FALSE;
                return FALSE;
            }
            if (!helpShown && g_frameState.menuItem) {
                helpShown = TRUE;
                ShowMenuHelp(g_frameState.menuItem);
            }
            return TRUE;
        }
    }
    return FALSE;
}

void InstallFrameHooks() {
    g_frameState.menuKind = KIND_NONE;
    // The settings must already be loaded, as ConfirmDelete decides whether the texts carry dots.
    BuildDeleteTexts(g_settings.ConfirmDelete);
    // g_view.current is read each time the hook runs, not when it is installed, so the hook
    // follows a change of view.
    g_viewHooks.menuStateForView = [] { UpdateMenuState(g_view.current); };
    g_viewHooks.menuStateReset = [] { UpdateMenuState(g_app.frame); };
}
