// The frame's command routing: every menu item, accelerator and button-bar button arrives
// here as WM_COMMAND. The window with the focus decides the kind of document window the
// command is meant for; the frame acts itself or hands the work to the owning subsystem.
#include "shell/frame_commands.h"

#include "dirs/dir_commands.h"
#include "editor/editor_commands.h"
#include "filesearch/file_search_commands.h"
#include "print/print_commands.h"
#include "search/search_commands.h"
#include "app/app_state.h"
#include "shell/frame.h"
#include "shell/option_commands.h"
#include "app/pending.h"
#include "app/resource.h"
#include "app/settings.h"
#include "viewer/file_buffer.h"
#include "viewer/scroll_commands.h"
#include "viewer/view_commands.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

FrameState g_frameState;

namespace {

bool ClassIs(HWND w, LPCSTR name, bool ignoreCase) {
    char cls[64];
    if (!w || !GetClassName(w, cls, sizeof cls)) return false;
    return (ignoreCase ? lstrcmpi(cls, name) : lstrcmp(cls, name)) == 0;
}

// The low word of window long 0: the inner control of editor and search-result windows.
HWND InnerOf(HWND w) { return (HWND)(uintptr_t)LOWORD(GetWindowLong(w, 0)); }

// The directory window w lies in (itself or an ancestor below the MDI client), or 0.
HWND EnclosingDir(HWND w) {
    for (HWND p = w; p && p != g_app.mdiClient; p = GetParent(p))
        if (ClassIs(p, DIR_CLASS, false)) return p;
    return 0;
}

void ToggleButtonBar(HWND frame) {
    HWND client = g_app.mdiClient;
    if (!g_app.buttonBar || !client) return;
    RECT rc;
    GetClientRect(frame, &rc);
    int barHeight = g_app.iconCy / 2 + 12;
    if (!GetSystemMetrics(SM_MOUSEPRESENT)) {
        EnableMenuItem(GetMenu(frame), IDM_BUTTONBAR, MF_BYCOMMAND | MF_GRAYED);
        if (!IsWindowVisible(g_app.buttonBar)) return;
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
}

void Help(HWND frame, UINT command, DWORD data) {
    g_app.helpUsed = TRUE;
    WinHelp(frame, g_app.helpPath[0] ? g_app.helpPath : "quen.hlp", command, data);
}

// Find (200) and Advanced Find (204): only for a view or an editor, and only while Find is
// not greyed.
void FindCommand(HWND frame, int kind, HWND focus, BOOL advanced) {
    if (IsCommandGreyed(IDM_FIND)) return;
    g_frameState.focusAtCommand = focus;
    if (kind != KIND_VIEW && kind != KIND_EDITOR) return;
    if (advanced)
        CmdFindAdvanced(frame);
    else
        CmdFind(frame);
}

void HomeCommand(int kind, HWND doc, HWND inner, HWND focus) {
    if (IsCommandGreyed(IDM_HOME)) return;
    switch (kind) {
    case KIND_VIEW:
        ViewHome(doc);
        break;
    case KIND_EDITOR:
        if (inner) SendMessage(inner, EM_SETSEL, 0, MAKELONG(0, 0));
        break;
    case KIND_RESULT:
        if (inner) SendMessage(inner, LB_SETTOPINDEX, 0, 0);
        break;
    case KIND_DIR: {
        HWND list = ClassIs(focus, "listbox", true) ? focus : DirFileList(doc);
        if (list) SendMessage(list, LB_SETTOPINDEX, 0, 0);
        break;
    }
    }
}

void EndCommand(int kind, HWND doc, HWND inner, HWND focus) {
    if (IsCommandGreyed(IDM_END)) return;
    switch (kind) {
    case KIND_VIEW:
        ViewEnd(doc);
        break;
    case KIND_EDITOR:
        if (inner) SendMessage(inner, EM_SETSEL, 0, MAKELONG(65520, 65520));
        break;
    case KIND_RESULT:
        if (inner) SendMessage(inner, WM_VSCROLL, SB_BOTTOM, 0);
        break;
    case KIND_DIR: {
        HWND tree = DirTreeList(doc);
        if (tree && focus == tree) {
            SendMessage(tree, WM_VSCROLL, SB_BOTTOM, 0);
        } else if (HWND files = DirFileList(doc)) {
            SendMessage(files, WM_HSCROLL, SB_BOTTOM, 0);
        }
        break;
    }
    }
}

// After Launch or Edit of a list's selection: the pending list is used up.
void AfterListCommand() {
    ForgetPendingList();
    g_frameState.pendingListWindow = 0;
    RefreshResultWindows();
    NoNextFile();
}

void LaunchCommand(HWND frame, int kind, HWND doc, HWND inner) {
    if (IsCommandGreyed(IDM_LAUNCH)) return;
    g_frameState.busyWithList = TRUE;
    switch (kind) {
    case KIND_VIEW:
        if (g_view.fileLoaded && doc == g_view.current) LaunchFile(frame, g_file.path);
        break;
    case KIND_RESULT:
        ResultLaunchSelected(inner);
        AfterListCommand();
        break;
    case KIND_DIR:
        DirLaunchSelected(doc);
        AfterListCommand();
        break;
    }
    g_frameState.busyWithList = FALSE;
}

void EditCommand(int kind, HWND doc, HWND inner) {
    if (IsCommandGreyed(IDM_EDIT)) return;
    g_frameState.busyWithList = TRUE;
    switch (kind) {
    case KIND_VIEW: {
        if (!g_view.fileLoaded || doc != g_view.current) break;
        LONG line = g_file.topLine == kEndLine ? 1 : g_file.topLine;
        char path[PATH_SIZE];
        lstrcpyn(path, g_file.path, sizeof path);
        HWND editor = EditorOpenFile(path);
        if (!editor) break;
        CloseView(doc);
        HWND edit = IsWindow(editor) ? InnerOf(editor) : 0;
        if (edit) {
            LRESULT at = SendMessage(edit, EM_LINEINDEX, (WPARAM)(line - 1), 0);
            if (at < 0) at = 0;
            SendMessage(edit, EM_SETSEL, 0, MAKELONG((WORD)at, (WORD)at));
        }
        break;
    }
    case KIND_RESULT:
        ResultEditSelected(inner);
        AfterListCommand();
        break;
    case KIND_DIR:
        DirEditSelected(doc);
        AfterListCommand();
        break;
    }
    g_frameState.busyWithList = FALSE;
}

// Delete (141): the file of a view or an editor, or the selection of a list, through the
// file deletion of the directory windows; the result windows hand it their selection.
void DeleteCommand(HWND frame, int kind, HWND doc, HWND inner, HWND focus) {
    if (IsCommandGreyed(IDM_DELETE)) return;
    g_frameState.busyWithList = TRUE;
    switch (kind) {
    case KIND_VIEW:
    case KIND_EDITOR:
        DeleteDocumentFile(frame, kind, doc);
        break;
    case KIND_RESULT:
        ResultDelete(inner);
        break;
    case KIND_DIR:
        DirDelete(doc, focus);
        break;
    }
    g_frameState.busyWithList = FALSE;
}

void NextCommand(HWND frame) {
    if (FileSearchContinues()) {
        ApplyCurrentFileRule(0);
        ContinueFileSearch(frame);
        return;
    }
    FrameState &s = g_frameState;
    if (s.pendingIndex >= s.pendingCount) {
        MessageBox(frame, "No next file.", nullptr, MB_OK);
        NoNextFile();
        return;
    }
    if (s.pendingListWindow && IsWindow(s.pendingListWindow))
        SendMessage(s.pendingListWindow, LB_SETSEL, FALSE, -1);
    s.pendingListWindow = 0;
    s.busyWithList = TRUE;
    int index = s.pendingIndex;
    char name[PATH_SIZE];
    switch (s.pendingMode) {
    case PENDING_VIEW:
        ViewPendingFile(index);
        break;
    case PENDING_EDIT:
        PendingFileName(index, name, sizeof name);
        if (name[0]) EditorOpenFile(name);
        break;
    case PENDING_LAUNCH:
        PendingFileName(index, name, sizeof name);
        if (name[0]) LaunchFile(frame, name);
        break;
    }
    ++s.pendingIndex;
    s.busyWithList = FALSE;
    if (s.pendingIndex >= s.pendingCount) NoNextFile();
    if (g_settings.NextFile.tile && g_app.mdiClient)
        SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
}

}  // namespace

int ClassifyFocus(HWND w, HWND *document, HWND *inner) {
    HWND doc = 0, in = 0;
    int kind = KIND_NONE;
    if (w && IsWindow(w)) {
        HWND parent = GetParent(w);
        if (ClassIs(w, VIEW_CLASS, false)) {
            kind = KIND_VIEW;
            doc = w;
        } else if (ClassIs(w, EDIT_CLASS, false)) {
            kind = KIND_EDITOR;
            doc = w;
            in = InnerOf(w);
        } else if (ClassIs(w, SRCH_CLASS, false)) {
            kind = KIND_RESULT;
            doc = w;
            in = InnerOf(w);
        } else if (ClassIs(w, DIR_CLASS, false)) {
            kind = KIND_DIR;
            doc = w;
            in = DirFileList(w);
        } else if (ClassIs(w, "edit", true)) {
            if (ClassIs(parent, EDIT_CLASS, false)) {
                kind = KIND_EDITOR;
                doc = parent;
                in = w;
            } else if (HWND dir = EnclosingDir(parent)) {
                kind = KIND_DIR;  // a directory window's name field or its combo's edit field
                doc = dir;
                in = w;
            }
        } else if (ClassIs(w, "ComboBox", true)) {
            if (HWND dir = EnclosingDir(parent)) {
                kind = KIND_DIR;
                doc = dir;
                in = w;
            }
        } else if (ClassIs(w, "listbox", true)) {
            if (ClassIs(parent, SRCH_CLASS, false)) {
                kind = KIND_RESULT;
                doc = parent;
                in = w;
            } else if (ClassIs(parent, DIR_CLASS, false)) {
                kind = KIND_DIR;
                doc = parent;
                in = w;
            }
        }
    }
    if (document) *document = doc;
    if (inner) *inner = in;
    return kind;
}

LRESULT FrameCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
    const UINT cmd = LOWORD(wParam);
    HWND focus = GetFocus();
    HWND doc = 0, inner = 0;
    const int kind = ClassifyFocus(focus, &doc, &inner);
    // View commands act on the current view, which the focused view is.
    HWND view = kind == KIND_VIEW && doc == g_view.current ? doc : 0;
    HWND client = g_app.mdiClient;

    switch (cmd) {
    case IDM_NEW:
        EditorNew();
        return 0;
    case IDM_CLOSEALL:
        CloseAllCommand();
        return 0;
    case IDM_PAGESETUP:
        PageSetupCommand(frame);
        return 0;
    case IDM_PRINTERSETUP:
        PrinterSetupCommand(frame);
        return 0;
    case IDM_PRINT:
        if (view)
            PrintView(view);
        else if ((kind == KIND_EDITOR || kind == KIND_RESULT) && inner)
            PrintControlText(inner, kind);
        return 0;
    case IDM_ABOUT:
        RunDialog(frame, (DLGPROC)ABOUT, "ABOUTBOX");
        return 0;
    case IDM_CLOSE:
        CloseCommand();
        return 0;
    case IDM_HEX:
        if (view) ViewHexCommand(view);
        return 0;
    case IDM_STRIP:
        if (IsCommandGreyed(IDM_STRIP)) return 0;
        if (view) ViewStripCommand(view);
        return 0;
    case IDM_TABS:
        if (kind == KIND_VIEW || kind == KIND_EDITOR) TabsCommand(frame, kind, doc);
        return 0;
    case IDM_TEXT:
        if (view) ViewTextCommand(view);
        return 0;
    case IDM_SPCLCHARS:
        SpecialCharsCommand(frame);
        return 0;
    case IDM_TITLELOCK:
        if (view) {
            ViewTitleLock(view);
            if (g_view.titleLock.titlePane)
                EnableMenuItem(GetMenu(frame), IDM_TITLEUNLOCK, MF_BYCOMMAND | MF_ENABLED);
        }
        return 0;
    case IDM_FONT:
        FontCommand(frame, kind, doc, inner);
        return 0;
    case IDM_TITLEUNLOCK:
        if (view && g_view.titleLock.titlePane) ViewTitleUnlock(view);
        if (!g_view.titleLock.titlePane)
            EnableMenuItem(GetMenu(frame), IDM_TITLEUNLOCK, MF_BYCOMMAND | MF_GRAYED);
        return 0;
    case IDM_COLORS:
        ColorsCommand(frame, kind, doc, inner);
        return 0;
    case IDM_NEXT:
        NextCommand(frame);
        return 0;
    case IDM_DELETE:
        DeleteCommand(frame, kind, doc, inner, focus);
        return 0;
    case IDM_SEARCH:
        // The file search reads the directory window's filespec and tree selection from the
        // remembered focus (DirSearchDefaults).
        g_frameState.focusAtCommand = focus;
        StartFileSearch(frame);
        return 0;
    case IDM_SAVE:
        if (kind == KIND_EDITOR) EditorSave(doc);
        return 0;
    case IDM_SAVEAS:
        if (view)
            ViewSaveSelectionAs(view);
        else if (kind == KIND_EDITOR)
            EditorSaveAs(doc);
        else if (kind == KIND_RESULT && inner)
            ResultSaveAs(inner);
        return 0;
    case IDM_FIND:
        FindCommand(frame, kind, focus, FALSE);
        return 0;
    case IDM_FINDMORE:
        FindCommand(frame, kind, focus, TRUE);
        return 0;
    case IDM_FINDNEXT:
    case IDM_FINDNEXTKEY:
        // Greyed (no request yet, or not a view or editor): behaves as Find.
        if (IsCommandGreyed(IDM_FINDNEXT)) {
            FindCommand(frame, kind, focus, FALSE);
        } else if (kind == KIND_VIEW || kind == KIND_EDITOR) {
            g_frameState.focusAtCommand = focus;
            CmdFindNext(frame);
        }
        return 0;
    case IDM_HOME:
        HomeCommand(kind, doc, inner, focus);
        return 0;
    case IDM_END:
        EndCommand(kind, doc, inner, focus);
        return 0;
    case IDM_GOTOLINE:
        // The dialog remembers the focus and repaints a view after Go.
        g_frameState.focusAtCommand = focus;
        if (kind == KIND_VIEW || kind == KIND_EDITOR) CmdGotoLine(frame);
        return 0;
    case IDM_COPY:
        if (view)
            ViewCopySelection(view);
        else if (kind == KIND_EDITOR && inner)
            SendMessage(inner, WM_COPY, 0, 0);
        else if (kind == KIND_RESULT && inner)
            ResultCopy(inner);
        return 0;
    case IDM_DESELECT:
        if (view) {
            ViewClearSelection(view);
        } else if (kind == KIND_EDITOR && inner) {
            DWORD sel = (DWORD)SendMessage(inner, EM_GETSEL, 0, 0);
            SendMessage(inner, EM_SETSEL, 0, MAKELONG(LOWORD(sel), LOWORD(sel)));
        } else if (kind == KIND_RESULT && inner) {
            ResultDeselect(inner);
            ForgetPendingList();
            g_frameState.pendingListWindow = 0;
        } else if (kind == KIND_DIR) {
            DirDeselect(doc);
        }
        return 0;
    case IDM_LAUNCH:
        LaunchCommand(frame, kind, doc, inner);
        return 0;
    case IDM_EDIT:
        EditCommand(kind, doc, inner);
        return 0;
    case IDM_FILEOPENOPTS:
        FileOpenOptionsCommand(frame);
        return 0;
    case IDM_FILESEARCHOPTS:
        FileSearchOptionsCommand(frame);
        return 0;
    case IDM_SAVESETTINGS:
        SaveSettingsCommand(frame);
        return 0;
    case IDM_OPTIONS:
        OptionsCommand(frame);
        return 0;
    case IDM_FILEDEFAULTS:
        FileDefaultsCommand(frame);
        return 0;
    case IDM_FILETYPES:
        FileTypesCommand(frame);
        return 0;
    case IDM_HELPINDEX:
        Help(frame, HELP_CONTEXT, 65535);
        return 0;
    case IDM_HELPCOMMANDS:
        Help(frame, HELP_CONTEXT, 200);
        return 0;
    case IDM_HELPPROCEDURES:
        Help(frame, HELP_CONTEXT, 201);
        return 0;
    case IDM_HELPUSING:
        Help(frame, HELP_HELPONHELP, 0);
        return 0;
    case IDM_NEXTWINDOW:
        NextWindow();
        return 0;
    case IDM_UNDO:
        if (kind == KIND_EDITOR && inner) SendMessage(inner, EM_UNDO, 0, 0);
        return 0;
    case IDM_CUT:
        if (kind == KIND_EDITOR && inner) SendMessage(inner, WM_CUT, 0, 0);
        return 0;
    case IDM_PASTE:
        if (kind == KIND_EDITOR && inner) SendMessage(inner, WM_PASTE, 0, 0);
        return 0;
    case IDM_BUTTONBAR:
        ToggleButtonBar(frame);
        return 0;
    case IDM_VSCROLLBAR:
        ToggleViewScrollBar(frame);
        return 0;
    case IDM_TILE:
        if (client) SendMessage(client, WM_MDITILE, 0, 0);
        return 0;
    case IDM_CASCADE:
        if (client) SendMessage(client, WM_MDICASCADE, 0, 0);
        return 0;
    case IDM_ARRANGE:
        if (client) SendMessage(client, WM_MDIICONARRANGE, 0, 0);
        return 0;
    }
    // The Window menu's entries (from 4100) activate their document window.
    return DefFrameProc(frame, client, WM_COMMAND, wParam, lParam);
}
