// The frame's command routing: every menu item, accelerator and button-bar button arrives
// here as WM_COMMAND. The window with the focus decides the kind of document window the
// command is meant for; the frame acts itself or hands the work to the owning subsystem.
#include "shell/frame_commands.h"

#include "app/app_state.h"
#include "app/pending.h"
#include "app/resource.h"
#include "app/settings.h"
#include "dirs/dir_commands.h"
#include "editor/editor_commands.h"
#include "filesearch/file_search_commands.h"
#include "print/print_commands.h"
#include "search/search_commands.h"
#include "shell/frame.h"
#include "shell/option_commands.h"
#include "viewer/file_buffer.h"
#include "viewer/follow_mode.h"
#include "viewer/scroll_commands.h"
#include "viewer/utf8_text.h"
#include "viewer/view_commands.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"
#include "viewer/wrap_lines.h"

// Turns each WM_COMMAND into an action on the document window that holds the focus. FrameCommand
// takes the focus once, has ClassifyFocus work out the kind, document and inner control, and packs
// them in a Command that is offered to the command groups in turn until one accepts it. The groups
// call the owning subsystem directly or go through the longer handlers above them. Those handlers
// share g_frameState: the remembered focus, the busy flag and the pending list that Next steps
// through. A command that no group accepts goes to DefFrameProc.
FrameState g_frameState;

namespace {

// A null window gives false, so callers can pass the result of GetParent unchecked. The program's
// own classes are compared exactly; system controls such as "edit" are compared without case,
// since Windows may report them as "Edit" or "ListBox".
bool ClassIs(HWND w, LPCSTR name, bool ignoreCase) {
    char cls[64];
    if (!w || !GetClassName(w, cls, sizeof cls)) return false;
    return (ignoreCase ? lstrcmpi(cls, name) : lstrcmp(cls, name)) == 0;
}

// The low word of window long 0: the inner control of editor and search-result windows.
HWND InnerOf(HWND w) { return (HWND)(uintptr_t)LOWORD(GetWindowLong(w, 0)); }

// The directory window w lies in (itself or an ancestor below the MDI client), or 0.
HWND EnclosingDir(HWND w) {
    // The climb is needed for nested controls: the edit field of a combo box has the combo box as
    // its parent, and only the next step up reaches the directory window.
    for (HWND p = w; p && p != g_app.mdiClient; p = GetParent(p))
        if (ClassIs(p, DIR_CLASS, false)) return p;
    return 0;
}

void ToggleButtonBar(HWND frame) {
    HWND client = g_app.mdiClient;
    if (!g_app.buttonBar || !client) return;
    RECT rc;
    GetClientRect(frame, &rc);
    // With an icon height of 32 the bar is 32 / 2 + 12 = 28 pixels high, so in a frame client area
    // 400 high the MDI client gets the lower 372.
    int barHeight = g_app.iconCy / 2 + 12;
    // Without a mouse the bar cannot be turned on and its menu item is greyed, but a bar that is
    // already visible still passes on to the branch that hides it.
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
        // Hiding the bar gives its strip back to the MDI client, which then fills the whole frame
        // again.
        MoveWindow(client, 0, 0, rc.right, rc.bottom, TRUE);
    }
}

void Help(HWND frame, UINT command, DWORD data) {
    g_app.helpUsed = TRUE;
    // With no help path set, the bare file name is passed and WinHelp has to find the file itself.
    WinHelp(frame, g_app.helpPath[0] ? g_app.helpPath : "quen.hlp", command, data);
}

// Find (200) and Advanced Find (204): only for a view or an editor, and only while Find is
// not greyed.
void FindCommand(HWND frame, int kind, HWND focus, BOOL advanced) {
    // Commands also arrive from accelerators and the button bar, so the menu item's state is
    // tested here as well.
    if (IsCommandGreyed(IDM_FIND)) return;
    // Recorded before the kind is tested, so the focus is remembered even when the command then
    // does nothing.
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
        case KIND_VIEW: ViewHome(doc); break;
        case KIND_EDITOR:
            // This is the 16-bit form of EM_SETSEL: lParam packs the start in the low word and the
            // end in the high word. Equal values place the caret without selecting text.
            if (inner) SendMessage(inner, EM_SETSEL, 0, MAKELONG(0, 0));
            break;
        case KIND_RESULT:
            if (inner) SendMessage(inner, LB_SETTOPINDEX, 0, 0);
            break;
        case KIND_DIR: {
            // A focused list box, tree or file list, is scrolled itself; with the focus elsewhere
            // in the directory window, the file list is used.
            HWND list = ClassIs(focus, "listbox", true) ? focus : DirFileList(doc);
            if (list) SendMessage(list, LB_SETTOPINDEX, 0, 0);
            break;
        }
    }
}

void EndCommand(int kind, HWND doc, HWND inner, HWND focus) {
    if (IsCommandGreyed(IDM_END)) return;
    switch (kind) {
        case KIND_VIEW: ViewEnd(doc); break;
        case KIND_EDITOR:
            // Start and end are equal, so nothing is selected; the edit control cuts a position
            // past its text back to the end, which puts the caret there.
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
                // SB_BOTTOM has the same value as SB_RIGHT, so this horizontal message takes the
                // file list to its right end, while the tree is scrolled vertically.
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
    // The flag is up for the whole operation. The cases leave by break, not return, so that the
    // line clearing it is reached.
    g_frameState.busyWithList = TRUE;
    switch (kind) {
        case KIND_VIEW:
            // g_file describes the current view alone, so for another view its path would name the
            // wrong file.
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
            // The path is copied because g_file belongs to the live view, whose state may change
            // while the editor opens.
            lstrcpyn(path, g_file.path, sizeof path);
            HWND editor = EditorOpenFile(path);
            // The view is closed only after the editor has opened; if opening fails, the user
            // keeps the view.
            if (!editor) break;
            CloseView(doc);
            // The editor window is tested again because closing the view runs other window code in
            // between.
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
    // Marks the deletion as list work in the same way as Launch and Edit, until the chosen handler
    // has returned.
    g_frameState.busyWithList = TRUE;
    switch (kind) {
        case KIND_VIEW:
        case KIND_EDITOR: DeleteDocumentFile(frame, kind, doc); break;
        case KIND_RESULT: ResultDelete(inner); break;
        case KIND_DIR: DirDelete(doc, focus); break;
    }
    g_frameState.busyWithList = FALSE;
}

void NextCommand(HWND frame) {
    // A file search that can continue takes precedence; the pending list is then left as it is.
    if (FileSearchContinues()) {
        ApplyCurrentFileRule(0);
        ContinueFileSearch(frame);
        return;
    }
    FrameState &s = g_frameState;
    // Also catches an empty list, where both values are 0. With three files, Next opens index 0, 1
    // and 2, and the fourth Next gets the message.
    if (s.pendingIndex >= s.pendingCount) {
        MessageBox(frame, "No next file.", nullptr, MB_OK);
        NoNextFile();
        return;
    }
    // LB_SETSEL with index -1 clears the selection of the whole list box. As the window is
    // forgotten right after, this happens on the first Next of a list and not on later ones.
    if (s.pendingListWindow && IsWindow(s.pendingListWindow))
        SendMessage(s.pendingListWindow, LB_SETSEL, FALSE, -1);
    s.pendingListWindow = 0;
    s.busyWithList = TRUE;
    int index = s.pendingIndex;
    char name[PATH_SIZE];
    // The mode was fixed when the list was recorded. For editing and launching, an empty name
    // means that there is nothing to open.
    switch (s.pendingMode) {
        case PENDING_VIEW: ViewPendingFile(index); break;
        case PENDING_EDIT:
            PendingFileName(index, name, sizeof name);
            if (name[0]) EditorOpenFile(name);
            break;
        case PENDING_LAUNCH:
            PendingFileName(index, name, sizeof name);
            if (name[0]) LaunchFile(frame, name);
            break;
    }
    // Advances whether or not the file could be opened, so a bad entry cannot hold up the ones
    // after it.
    ++s.pendingIndex;
    s.busyWithList = FALSE;
    // Next stays enabled after the last file, so that one more Next is answered with
    // "No next file." (which then greys it) instead of a key that silently does nothing.
    if (g_settings.NextFile.tile && g_app.mdiClient) SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
}

}  // namespace

// Goes by window class: a document window is recognised directly, a control by the document window
// around it. A control in none of the known windows gives KIND_NONE with both results 0, which
// callers must expect.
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
            // The text control of an editor is a direct child of its window, so one look at the
            // parent is enough; directory windows may hold the edit field deeper and need the
            // climb.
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
            // A list box looks the same in both kinds of window, so the parent's class decides
            // between a search result and a directory.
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
    // Written even when nothing was recognised, so the caller's variables do not keep old values.
    if (document) *document = doc;
    if (inner) *inner = in;
    return kind;
}

namespace {

// A command and the window it is meant for.
struct Command {
    // FrameCommand fills this structure by position, so the order of the fields must match its
    // initializer. The groups receive it as const and work from the focus as it was when the
    // command arrived, even if an action moves the focus.
    UINT cmd;
    HWND frame, focus, doc, inner;
    int kind;
    HWND view;    // the focused view when it is the current one, else 0
    HWND client;  // the MDI client
};

// The File menu: new, open, print, save, delete, launch and edit.
bool FileCommands(const Command &c) {
    // In each group, true means that the command belongs to it, even when nothing could be done
    // for the focused window; false lets the next group try.
    switch (c.cmd) {
        case IDM_NEW: EditorNew(); return true;
        case IDM_CLOSEALL: CloseAllCommand(); return true;
        case IDM_PAGESETUP: PageSetupCommand(c.frame); return true;
        case IDM_PRINTERSETUP: PrinterSetupCommand(c.frame); return true;
        case IDM_PRINT:
            // A view prints through its own routine; editors and search results print the text of
            // their inner control. With a directory window or no document, the command is accepted
            // without effect.
            if (c.view)
                PrintView(c.view);
            else if ((c.kind == KIND_EDITOR || c.kind == KIND_RESULT) && c.inner)
                PrintControlText(c.inner, c.kind);
            return true;
        case IDM_CLOSE: CloseCommand(); return true;
        case IDM_DELETE: DeleteCommand(c.frame, c.kind, c.doc, c.inner, c.focus); return true;
        case IDM_SEARCH:
            // The file search reads the directory window's filespec and tree selection from the
            // remembered focus (DirSearchDefaults).
            g_frameState.focusAtCommand = c.focus;
            StartFileSearch(c.frame);
            return true;
        case IDM_SAVE:
            // The kind test comes first because c.doc may be a window of another kind, or 0.
            if (c.kind == KIND_EDITOR) EditorSave(c.doc);
            return true;
        case IDM_SAVEAS:
            if (c.view)
                ViewSaveSelectionAs(c.view);
            else if (c.kind == KIND_EDITOR)
                EditorSaveAs(c.doc);
            else if (c.kind == KIND_RESULT && c.inner)
                ResultSaveAs(c.inner);
            return true;
        case IDM_LAUNCH: LaunchCommand(c.frame, c.kind, c.doc, c.inner); return true;
        case IDM_EDIT: EditCommand(c.kind, c.doc, c.inner); return true;
    }
    return false;
}

// The Edit menu: the clipboard, undo and the selection.
bool EditCommands(const Command &c) {
    switch (c.cmd) {
        case IDM_COPY:
            if (c.view)
                ViewCopySelection(c.view);
            else if (c.kind == KIND_EDITOR && c.inner)
                SendMessage(c.inner, WM_COPY, 0, 0);
            else if (c.kind == KIND_RESULT && c.inner)
                ResultCopy(c.inner);
            return true;
        case IDM_DESELECT:
            if (c.view) {
                ViewClearSelection(c.view);
            } else if (c.kind == KIND_EDITOR && c.inner) {
                // EM_GETSEL returns the start in the low word and the end in the high word. Using
                // the start twice collapses the selection: 10 to 25 becomes 10 to 10, leaving the
                // caret at 10.
                DWORD sel = (DWORD)SendMessage(c.inner, EM_GETSEL, 0, 0);
                SendMessage(c.inner, EM_SETSEL, 0, MAKELONG(LOWORD(sel), LOWORD(sel)));
            } else if (c.kind == KIND_RESULT && c.inner) {
                ResultDeselect(c.inner);
                // Deselecting in a result window also gives up the files waiting for Next;
                // deselecting in a directory window does not touch the pending list here.
                ForgetPendingList();
                g_frameState.pendingListWindow = 0;
            } else if (c.kind == KIND_DIR) {
                DirDeselect(c.doc);
            }
            return true;
        case IDM_UNDO:
            if (c.kind == KIND_EDITOR && c.inner) SendMessage(c.inner, EM_UNDO, 0, 0);
            return true;
        case IDM_CUT:
            if (c.kind == KIND_EDITOR && c.inner) SendMessage(c.inner, WM_CUT, 0, 0);
            return true;
        case IDM_PASTE:
            if (c.kind == KIND_EDITOR && c.inner) SendMessage(c.inner, WM_PASTE, 0, 0);
            return true;
    }
    return false;
}

// Finding, going to a line, and the start or end of the document.
bool SearchCommands(const Command &c) {
    switch (c.cmd) {
        case IDM_FIND: FindCommand(c.frame, c.kind, c.focus, FALSE); return true;
        case IDM_FINDMORE: FindCommand(c.frame, c.kind, c.focus, TRUE); return true;
        case IDM_FINDNEXT:
        // The menu item and the key have separate command numbers but share the greyed state of
        // IDM_FINDNEXT.
        case IDM_FINDNEXTKEY:
            // Greyed (no request yet, or not a view or editor): behaves as Find.
            if (IsCommandGreyed(IDM_FINDNEXT)) {
                FindCommand(c.frame, c.kind, c.focus, FALSE);
            } else if (c.kind == KIND_VIEW || c.kind == KIND_EDITOR) {
                g_frameState.focusAtCommand = c.focus;
                CmdFindNext(c.frame);
            }
            return true;
        case IDM_HOME: HomeCommand(c.kind, c.doc, c.inner, c.focus); return true;
        case IDM_END: EndCommand(c.kind, c.doc, c.inner, c.focus); return true;
        case IDM_GOTOLINE:
            // The dialog remembers the focus and repaints a view after Go.
            g_frameState.focusAtCommand = c.focus;
            if (c.kind == KIND_VIEW || c.kind == KIND_EDITOR) CmdGotoLine(c.frame);
            return true;
    }
    return false;
}

// How a document shows: hex or text, tabs, fonts, colours, title lock, the bars.
bool LookCommands(const Command &c) {
    switch (c.cmd) {
        case IDM_HEX:
            if (c.view) ViewHexCommand(c.view);
            return true;
        case IDM_STRIP:
            // Returns true although nothing is done, so that a greyed command is not passed on to
            // the default frame procedure.
            if (IsCommandGreyed(IDM_STRIP)) return true;
            if (c.view) ViewStripCommand(c.view);
            return true;
        case IDM_TABS:
            if (c.kind == KIND_VIEW || c.kind == KIND_EDITOR) TabsCommand(c.frame, c.kind, c.doc);
            return true;
        case IDM_TEXT:
            if (c.view) ViewTextCommand(c.view);
            return true;
        case IDM_SPCLCHARS: SpecialCharsCommand(c.frame); return true;
        case IDM_TITLELOCK:
            if (c.view) {
                ViewTitleLock(c.view);
                // Locking may end without a title pane, so Unlock is enabled only once the pane
                // exists.
                if (g_view.titleLock.titlePane)
                    EnableMenuItem(GetMenu(c.frame), IDM_TITLEUNLOCK, MF_BYCOMMAND | MF_ENABLED);
            }
            return true;
        case IDM_FONT: FontCommand(c.frame, c.kind, c.doc, c.inner); return true;
        case IDM_TITLEUNLOCK:
            if (c.view && g_view.titleLock.titlePane) ViewTitleUnlock(c.view);
            // Tested afresh after the unlock, so the item is greyed only when the pane is really
            // gone, and also when there was none to begin with.
            if (!g_view.titleLock.titlePane)
                EnableMenuItem(GetMenu(c.frame), IDM_TITLEUNLOCK, MF_BYCOMMAND | MF_GRAYED);
            return true;
        case IDM_COLORS: ColorsCommand(c.frame, c.kind, c.doc, c.inner); return true;
        case IDM_BUTTONBAR: ToggleButtonBar(c.frame); return true;
        case IDM_VSCROLLBAR: ToggleViewScrollBar(c.frame); return true;
        case IDM_FOLLOW: ToggleFollowMode(c.frame); return true;
        case IDM_UTF8: ToggleUtf8Mode(c.frame); return true;
        case IDM_WRAP: ToggleWrapLines(c.frame); return true;
    }
    return false;
}

// The Options menu's dialogs and saving the settings.
bool OptionsCommands(const Command &c) {
    switch (c.cmd) {
        case IDM_FILEOPENOPTS: FileOpenOptionsCommand(c.frame); return true;
        case IDM_FILESEARCHOPTS: FileSearchOptionsCommand(c.frame); return true;
        case IDM_SAVESETTINGS: SaveSettingsCommand(c.frame); return true;
        case IDM_OPTIONS: OptionsCommand(c.frame); return true;
        case IDM_FILEDEFAULTS: FileDefaultsCommand(c.frame); return true;
        case IDM_FILETYPES: FileTypesCommand(c.frame); return true;
    }
    return false;
}

// Moving between document windows and arranging them.
bool WindowCommands(const Command &c) {
    switch (c.cmd) {
        // Next moves to the next file of a search or pending list; IDM_NEXTWINDOW below moves
        // between windows that are already open.
        case IDM_NEXT: NextCommand(c.frame); return true;
        case IDM_NEXTWINDOW: NextWindow(); return true;
        case IDM_TILE:
            // The arranging commands are left to the MDI client, and are accepted without effect
            // while there is none.
            if (c.client) SendMessage(c.client, WM_MDITILE, 0, 0);
            return true;
        case IDM_CASCADE:
            if (c.client) SendMessage(c.client, WM_MDICASCADE, 0, 0);
            return true;
        case IDM_ARRANGE:
            if (c.client) SendMessage(c.client, WM_MDIICONARRANGE, 0, 0);
            return true;
    }
    return false;
}

// Help and About.
bool HelpCommands(const Command &c) {
    switch (c.cmd) {
        case IDM_ABOUT: RunDialog(c.frame, (DLGPROC)ABOUT, "ABOUTBOX"); return true;
        case IDM_HELPINDEX: Help(c.frame, HELP_CONTEXT, 65535); return true;
        case IDM_HELPCOMMANDS: Help(c.frame, HELP_CONTEXT, 200); return true;
        case IDM_HELPPROCEDURES: Help(c.frame, HELP_CONTEXT, 201); return true;
        case IDM_HELPUSING: Help(c.frame, HELP_HELPONHELP, 0); return true;
    }
    return false;
}

using CommandGroup = bool (*)(const Command &);
// Tried in this order, and the first group that returns true ends the search. A new group must be
// entered here, or its commands fall through to DefFrameProc.
constexpr CommandGroup kCommandGroups[] = {FileCommands, EditCommands,    SearchCommands,
                                           LookCommands, OptionsCommands, WindowCommands,
                                           HelpCommands};

}  // namespace

LRESULT FrameCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
    // The command number is the low word of wParam. The kind, document, inner control and view
    // start as 0 and are worked out next.
    Command c{LOWORD(wParam), frame, GetFocus(), 0, 0, 0, 0, g_app.mdiClient};
    // Needs c.focus, which the initializer has just set, and must come before c.view, which
    // depends on the kind and document found here.
    c.kind = ClassifyFocus(c.focus, &c.doc, &c.inner);
    // View commands act on the current view, which the focused view is.
    c.view = c.kind == KIND_VIEW && c.doc == g_view.current ? c.doc : 0;
    for (CommandGroup group : kCommandGroups)
        if (group(c)) return 0;
    // The Window menu's entries (from 4100) activate their document window.
    return DefFrameProc(frame, c.client, WM_COMMAND, wParam, lParam);
}
