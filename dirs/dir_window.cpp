// The directory window: creation, making current, its children and messages, its commands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/resource.h"
#include "app/settings.h"
#include "app/shell_hooks.h"
#include "dirs/dir_delete.h"
#include "dirs/dir_layout.h"
#include "dirs/dir_read.h"
#include "dirs/dir_state.h"
#include "dirs/dir_window.h"
#include "dirs/dirs.h"

// Runs the directory windows of an MDI frame: a drive's tree, a file list, a filespec box and rows
// of buttons. OpenDirWindowAt builds a tree and passes it through s_pendingTree to OnCreate, which
// moves it into the window's record. After that QUENDIRWNDPROC routes messages to handlers, which
// load g_dir with their window before they use the shared path, filespec and layout. Enter, a mask
// button or a pick from the box all post command 1, so GoCommand is the one place where typed text
// becomes a new listing or an opened file. A timer reads the listing again when the folder
// changes.
DirCurrent g_dir;

namespace {

// The window class has to reserve enough extra bytes for a pointer at this offset.
constexpr int kSlotData = 4;  // window extra bytes: the DirWinData pointer
constexpr char kDirClass[] = "QuenDirClass";
// The check whether the shown folder changed on disk.
constexpr UINT kRefreshTimer = 4322;
constexpr UINT kRefreshMs = 1000;

// The tree built for a window being created, handed over in WM_CREATE.
DirTree *s_pendingTree = nullptr;
// The deep-read state of the tree's double clicks.
int s_lastDoubleNode = -1;
// The controls' own procedures, taken from the first window and shared by later ones. Replacing
// them on a later window could store a subclass procedure as its own successor if the control were
// already subclassed, so a value once set is kept.
WNDPROC s_comboProc = nullptr;
WNDPROC s_editProc = nullptr;
WNDPROC s_filesProc = nullptr;
// Type-to-find in the file list: keys within a second of each other extend the prefix.
constexpr DWORD kFindPause = 1000;
char s_findPrefix[16] = "";
DWORD s_findLast = 0;

void LowerAZ(char *s) {
    for (; *s; ++s)
        if (*s >= 'A' && *s <= 'Z') *s = (char)(*s - 'A' + 'a');
}

// The class name is checked because the extra bytes of a window of another class would not hold a
// DirWinData pointer.
BOOL IsDirWindow(HWND w) {
    char cls[32] = "";
    return w && IsWindow(w) && GetClassName(w, cls, sizeof cls) && !lstrcmpi(cls, kDirClass);
}

// A root such as "c:\" has length 3 and keeps its backslash; "c:" alone would mean the drive's
// current directory.
void DropTrailingBackslash(char *path) {
    size_t n = strlen(path);
    if (n > 3 && path[n - 1] == '\\') path[n - 1] = 0;
}

// The whole text is selected afterwards, so the next typed character replaces it.
void SetFilespecText(LPCSTR text) {
    if (g_dir.data && g_dir.data->filespecBox) {
        SetWindowText(g_dir.data->filespecBox, text);
        SendMessage(g_dir.data->filespecBox, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        if (HWND edit = GetWindow(g_dir.data->filespecBox, GW_CHILD))
            InvalidateRect(edit, nullptr, TRUE);
    }
}

// Index -1 addresses all items of a multiple-selection list.
void Deselect(HWND fileList) { SendMessage(fileList, LB_SETSEL, FALSE, -1); }

}  // namespace

DirWinData *DirData(HWND window) {
    // For a directory window this is also null before OnCreate has stored the record and after
    // OnDestroy has cleared the slot, so callers test the result.
    if (!IsDirWindow(window)) return nullptr;
    return (DirWinData *)GetWindowLong(window, kSlotData);
}

void MakeDirCurrent(HWND window) {
    DirWinData *d = DirData(window);
    if (!d) return;
    // g_dir is switched before ComputeDirLayout, which takes no window and so has to find it in
    // shared state. When no tree line is selected, g_dir.path keeps its former value.
    g_dir.window = window;
    g_dir.data = d;
    ComputeDirLayout();
    if (d->treeList) {
        char path[PATH_SIZE];
        if (SelectedPath(d->tree, d->treeList, path, sizeof path))
            lstrcpyn(g_dir.path, path, sizeof g_dir.path);
    }
}

HWND NextDirWindow(HWND after) {
    if (!g_app.mdiClient) return 0;
    // The walk follows the z-order of the MDI client's children, so a loop over it should not
    // activate windows on the way.
    HWND w = after ? GetWindow(after, GW_HWNDNEXT) : GetWindow(g_app.mdiClient, GW_CHILD);
    for (; w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsDirWindow(w)) return w;
    return 0;
}

HWND FindDirWindow(LPCSTR driveRoot) {
    for (HWND w = NextDirWindow(0); w; w = NextDirWindow(w)) {
        DirWinData *d = DirData(w);
        if (d && !d->tree.Empty() && !lstrcmpi(d->tree.nodes[0].path, driveRoot)) return w;
    }
    return 0;
}

void DropGoneDirectory(LPCSTR path) {
    for (HWND w = NextDirWindow(0); w; w = NextDirWindow(w)) {
        DirWinData *d = DirData(w);
        if (!d) continue;
        int node = FindNode(d->tree, path);
        // Skips both kNoNode (-1) and the root (0): a window's root is not removed by this.
        if (node <= 0) continue;
        // Read before DropChildren, which blanks the node. The parent's listPos below is fresh
        // again because DropChildren renumbers, and LB_SETCURSEL sends no notification, so the
        // file list is not read again here.
        int parent = d->tree.nodes[node].parent;
        DropChildren(d->tree, node, d->treeList, TRUE);
        if (d->treeList) SendMessage(d->treeList, LB_SETCURSEL, d->tree.nodes[parent].listPos, 0);
    }
}

// ---- Opening ---------------------------------------------------------------------------------

BOOL OpenDirWindowAt(LPCSTR path, BOOL read, BOOL absolute, DirTree *built) {
    DirTree tree;
    char root[PATH_SIZE];
    if (read) {
        if (absolute)
            lstrcpyn(root, path, sizeof root);
        else if (!_getcwd(root, sizeof root) || !JoinPath(root, sizeof root, root, "\\"))
            return FALSE;
        ReadTree(tree, root, TREE_NEW, FALSE, 0);
        if (tree.Empty()) return FALSE;
        // Turns the drive letter into a number, 'C' or 'c' into 3, so an absolute path has to
        // begin with its drive. The tree is then opened down to that drive's current directory, in
        // memory alone as there is no list yet.
        int drive = absolute ? ((root[0] | 0x20) - 'a' + 1) : _getdrive();
        char cwd[PATH_SIZE];
        if (_getdcwd(drive, cwd, sizeof cwd)) ShowPath(tree, 0, cwd);
    } else if (built) {
        tree = *built;
    }
    if (tree.Empty()) return FALSE;
    char title[PATH_SIZE];
    lstrcpyn(title, tree.nodes[0].path, sizeof title);
    char keep[PATH_SIZE];
    // The path is put back after the call, so the rule for the current file cannot leave another
    // path in g_dir.
    lstrcpyn(keep, g_dir.path, sizeof keep);
    ShellApplyCurrentFileRule(0);
    lstrcpyn(g_dir.path, keep, sizeof g_dir.path);
    // WM_CREATE arrives inside the SendMessage below, while this local tree still exists. OnCreate
    // moves it away, so the tree is not read after that and the title has been copied beforehand.
    s_pendingTree = &tree;
    MDICREATESTRUCT mcs{};
    mcs.szClass = kDirClass;
    mcs.szTitle = title;
    mcs.hOwner = g_app.instance;
    if (g_settings.NextFile.tile) {
        // The size hardly matters here, as the WM_MDITILE at the end arranges the windows anew.
        mcs.x = mcs.y = 0;
        mcs.cx = mcs.cy = 1;
    } else {
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    }
    if (g_settings.NextFile.maximise) mcs.style |= WS_MAXIMIZE;
    HWND w = (HWND)SendMessage(g_app.mdiClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    s_pendingTree = nullptr;
    if (!w) return FALSE;
    // From now on a focus change checks that the window's drive still exists. Until here
    // OnSetFocus skips that test, which could close the window while it is being made.
    if (DirWinData *d = DirData(w)) d->creating = FALSE;
    if (g_dirHooks.updateMenuState) g_dirHooks.updateMenuState(w);
    if (DirWinData *d = DirData(w)) SetFocus(d->filespecBox);
    if (g_settings.NextFile.tile) SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
    return TRUE;
}

BOOL OpenDirWindow(LPCSTR driveRoot) { return OpenDirWindowAt(driveRoot, TRUE, TRUE, nullptr); }

// ---- Creation and destruction ----------------------------------------------------------------

LRESULT CALLBACK COMBOSUBCLASSPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // The box's edit field and drop-down list ask their parent, the combo box, for colours, so the
    // answer has to be given here and not in the directory window. The brush stays the property of
    // the record.
    if (m == WM_CTLCOLOR && g_dir.data) {
        SetTextColor((HDC)wp, g_dir.data->textColor);
        SetBkColor((HDC)wp, g_dir.data->backColor);
        return (LRESULT)g_dir.data->backBrush;
    }
    return CallWindowProc(s_comboProc, w, m, wp, lp);
}

namespace {

// The filespec box's edit field: Enter is Go, Tab moves on.
LRESULT CALLBACK FilespecEditProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // The edit field's parent is the combo box and the parent of that is the directory window.
    HWND dirWin = GetParent(GetParent(w));
    if (m == WM_KEYDOWN && wp == VK_RETURN) {
        PostMessage(dirWin, WM_COMMAND, 1, 0);
        return 0;
    }
    if (m == WM_KEYDOWN && wp == VK_TAB) {
        MoveDirFocus(dirWin, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return 0;
    }
    // The key press was handled above; its character is swallowed too, since a single-line edit
    // field would beep at it.
    if (m == WM_CHAR && (wp == '\r' || wp == '\t')) return 0;
    return CallWindowProc(s_editProc, w, m, wp, lp);
}

// A right click on a file shows the host's own name of it (the list shows DOS names).
void ShowHostName(HWND list, POINT p) {
    int count = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    // Starts at the first visible item and looks for the rectangle that holds the point. A click
    // on empty space runs to the end of the list and shows nothing.
    for (int i = (int)SendMessage(list, LB_GETTOPINDEX, 0, 0); i >= 0 && i < count; ++i) {
        RECT r{};
        if (SendMessage(list, LB_GETITEMRECT, (WPARAM)i, (LPARAM)&r) == LB_ERR) break;
        if (!PtInRect(&r, p)) continue;
        char name[PATH_SIZE] = "", dos[PATH_SIZE], host[1024];
        SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)name);
        char dir[PATH_SIZE];
        lstrcpyn(dir, g_dir.path, sizeof dir);
        size_t n = strlen(dir);
        if (n && dir[n - 1] != '\\') JoinPath(dir, sizeof dir, dir, "\\");
        if (!JoinPath(dos, sizeof dos, dir, name) || !DosToHostPath(dos, host, sizeof host)) return;
        MessageBox(GetParent(list), host, name, MB_OK | MB_ICONINFORMATION);
        return;
    }
}

// The file list: typed characters find the first name beginning with what was typed.
LRESULT CALLBACK FileListProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Characters above the space are kept from the list's own search; space and control characters
    // still reach it.
    if (m == WM_CHAR && (unsigned char)wp > ' ') {
        DWORD now = GetTickCount();
        size_t n = strlen(s_findPrefix);
        // The unsigned difference stays right when the tick count wraps. The buffer holds 15
        // characters and a null, so a sixteenth character starts a new prefix just as a pause
        // does: "r" and a quick "e" look for "re", a late "e" looks for "e".
        if (now - s_findLast > kFindPause || n + 1 >= sizeof s_findPrefix) n = 0;
        s_findPrefix[n] = (char)wp;
        s_findPrefix[n + 1] = 0;
        s_findLast = now;
        LRESULT at = SendMessage(w, LB_FINDSTRING, (WPARAM)-1, (LPARAM)s_findPrefix);
        if (at >= 0) {
            SendMessage(w, LB_SETSEL, FALSE, -1);
            SendMessage(w, LB_SETSEL, TRUE, at);
            SendMessage(w, LB_SETCARETINDEX, (WPARAM)at, 0);
            // LB_SETSEL notifies nobody, so the parent gets the selection message by hand, packed
            // as a real one with the list in the low word and the code in the high word.
            SendMessage(GetParent(w), WM_COMMAND, IDC_DIR_FILES, MAKELPARAM(w, LBN_SELCHANGE));
        }
        return 0;
    }
    if (m == WM_RBUTTONDOWN) {
        ShowHostName(w, POINT{(short)LOWORD(lp), (short)HIWORD(lp)});
        return 0;
    }
    return CallWindowProc(s_filesProc, w, m, wp, lp);
}

// Position and size are placeholders until ResizeDirChildren places the window.
HWND MakeChild(HWND parent, LPCSTR cls, DWORD style, int id) {
    return CreateWindow(cls, "", WS_CHILD | style, 0, 0, 10, 10, parent, (HMENU)(intptr_t)id,
                        g_app.instance, nullptr);
}

void ApplyFont(DirWinData *d) {
    HFONT f = d->font;
    SendMessage(d->treeList, WM_SETFONT, (WPARAM)f, 0);
    SendMessage(d->treeList, LB_SETITEMHEIGHT, 0, g_dirLayout.lineHeight);
    SendMessage(d->fileList, WM_SETFONT, (WPARAM)f, 0);
    SendMessage(d->filespecBox, WM_SETFONT, (WPARAM)f, 0);
}

BOOL CreateChildren(HWND w, DirWinData *d) {
    d->driveBar = MakeChild(w, "QuenDiskClass", WS_VISIBLE, IDC_DIR_DRIVEBAR);
    d->treeList = MakeChild(w, "listbox",
                            WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED |
                                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,
                            IDC_DIR_TREE);
    d->splitter = MakeChild(w, "QuenSplitClass", WS_VISIBLE, IDC_DIR_SPLITTER);
    d->fileList =
        MakeChild(w, "listbox",
                  WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_MULTICOLUMN |
                      LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,
                  IDC_DIR_FILES);
    // The drop-down list takes the creation height: eight lines.
    d->filespecBox = CreateWindow(
        "combobox", "",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 0, 100,
        8 * g_dirLayout.lineHeight, w, (HMENU)(intptr_t)IDC_DIR_FILESPEC, g_app.instance, nullptr);
    // The drive bar and splitter are not tested here; ResizeDirChildren passes over a null one.
    if (!d->treeList || !d->fileList || !d->filespecBox) {
        MessageBox(GetFocus(), "Could not create list window", nullptr, MB_ICONEXCLAMATION);
        return FALSE;
    }
    WNDPROC old = (WNDPROC)SetWindowLong(d->filespecBox, GWL_WNDPROC, (LONG_PTR)COMBOSUBCLASSPROC);
    if (!s_comboProc) s_comboProc = old;
    WNDPROC lp = (WNDPROC)SetWindowLong(d->fileList, GWL_WNDPROC, (LONG_PTR)FileListProc);
    if (!s_filesProc) s_filesProc = lp;
    if (HWND edit = GetWindow(d->filespecBox, GW_CHILD)) {
        WNDPROC e = (WNDPROC)SetWindowLong(edit, GWL_WNDPROC, (LONG_PTR)FilespecEditProc);
        if (!s_editProc) s_editProc = e;
    }
    return TRUE;
}

LRESULT OnCreate(HWND w) {
    DirWinData *d = new (std::nothrow) DirWinData;
    if (!d) {
        MessageBox(g_app.frame, "Not enough free memory", nullptr, MB_ICONSTOP);
        return -1;
    }
    // Moving hands over the node array without copying it. The record starts with an empty tree
    // when no tree is pending.
    if (s_pendingTree) d->tree = std::move(*s_pendingTree);
    // Stored before anything can fail, so that OnDestroy finds the record and frees it with its
    // brush.
    SetWindowLong(w, kSlotData, (LONG_PTR)d);
    g_dir.window = w;
    g_dir.data = d;
    d->textColor = g_settings.DirTextColor;
    d->backColor = g_settings.DirBackgndColor;
    d->backBrush = CreateSolidBrush(d->backColor);
    // The record borrows this font from the settings or the system, so OnDestroy deletes the brush
    // but not the font.
    d->font =
        g_settings.DirFont.handle ? g_settings.DirFont.handle : (HFONT)GetStockObject(SYSTEM_FONT);
    d->sortKind = SortName;
    // Has to precede CreateChildren: the owner-drawn tree list asks for its item height while it
    // is being created, and the box's height is also taken from lineHeight.
    ComputeDirLayout();
    if (!CreateChildren(w, d)) return -1;
    ApplyFont(d);
    ResizeDirChildren(w);
    char start[PATH_SIZE] = "";
    if (!d->tree.Empty()) {
        _getdcwd((d->tree.nodes[0].path[0] | 0x20) - 'a' + 1, start, sizeof start);
        LowerAZ(start);
        // Comparing two characters compares the drives. If the current directory could not be
        // read, start is empty, differs, and the root is used instead.
        if (strncmp(start, d->tree.nodes[0].path, 2) != 0)
            lstrcpyn(start, d->tree.nodes[0].path, sizeof start);
    }
    lstrcpyn(g_dir.path, start, sizeof g_dir.path);
    FillTreeList(d->tree, d->treeList, g_dir.path);
    // Reads the path back from the selected line, since FillTreeList falls back to the root when
    // the tree does not reach the start directory. The listing that follows then fits what the
    // tree shows.
    SelectedPath(d->tree, d->treeList, g_dir.path, sizeof g_dir.path);
    ReadDirectory(d->fileList);
    SetFilespecText(g_dir.filespec);
    ShellStartSplashTimer();
    SetTimer(w, kRefreshTimer, kRefreshMs, nullptr);
    if (g_dirHooks.addDocWindow) g_dirHooks.addDocWindow(w, g_app.bitmaps[BMP_MENUDIR]);
    return 0;
}

void OnDestroy(HWND w) {
    KillTimer(w, kRefreshTimer);
    DirWinData *d = (DirWinData *)GetWindowLong(w, kSlotData);
    // Cleared before the record goes, so DirData returns null for messages that still arrive.
    SetWindowLong(w, kSlotData, 0);
    if (d) {
        if (d->backBrush) DeleteObject(d->backBrush);
        delete d;
    }
    // Another directory window may already be current, and its state must survive the end of this
    // one.
    if (g_dir.window == w) {
        g_dir.window = 0;
        g_dir.data = nullptr;
        g_dir.path[0] = 0;
    }
    if (g_selectionList.source && !IsWindow(GetParent(g_selectionList.source)))
        g_selectionList.source = 0;
    if (g_dirHooks.removeDocWindow) g_dirHooks.removeDocWindow(w);
}

// Reads the listing again when its folder changed on disk, keeping the selected names.
void RefreshIfChanged(HWND w) {
    DirWinData *d = DirData(w);
    // Not while a dialog or message box is up, nor while the frame works through a list.
    if (!d || !d->listed || !IsWindowEnabled(g_app.frame) || g_selectionList.opening) return;
    char path[PATH_SIZE];
    if (!SelectedPath(d->tree, d->treeList, path, sizeof path)) return;
    int64_t stamp = dos_folder_stamp(path);
    if (!stamp || stamp == d->listedStamp) return;
    // Done once a change is certain, so timer ticks of windows in the background do not switch the
    // current window. ReadDirectory works on the current one and needs this first.
    MakeDirCurrent(w);
    // Names are kept rather than indices, because the new listing can place the same file
    // elsewhere. A name that is gone is simply not selected again.
    std::vector<std::string> keep;
    int n = (int)SendMessage(d->fileList, LB_GETSELCOUNT, 0, 0);
    if (n > 0) {
        std::vector<int> sel((size_t)n);
        SendMessage(d->fileList, LB_GETSELITEMS, (WPARAM)n, (LPARAM)sel.data());
        for (int i : sel) {
            char t[PATH_SIZE] = "";
            SendMessage(d->fileList, LB_GETTEXT, (WPARAM)i, (LPARAM)t);
            keep.push_back(t);
        }
    }
    int top = (int)SendMessage(d->fileList, LB_GETTOPINDEX, 0, 0);
    ReadDirectory(d->fileList);
    for (const std::string &t : keep) {
        LRESULT at = SendMessage(d->fileList, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)t.c_str());
        if (at >= 0) SendMessage(d->fileList, LB_SETSEL, TRUE, at);
    }
    SendMessage(d->fileList, LB_SETTOPINDEX, (WPARAM)top, 0);
    // Selecting by message sends no notification, so the information line is brought up to date
    // here.
    if (!keep.empty()) UpdateInfoLine();
}

// The title of a minimised window: "C:\...\last" for deep paths.
void IconTitle(HWND w) {
    char t[PATH_SIZE];
    GetWindowText(w, t, sizeof t);
    DropTrailingBackslash(t);
    char *last = strrchr(t, '\\');
    // "c:\dos\bin" has its last backslash at 6 and becomes "c:\...\bin"; in "c:\dos" it is at 2
    // and the title stays. The first three characters survive, and OnSetFocus takes the drive
    // letter from them.
    if (last && last - t > 3) {
        char s[PATH_SIZE];
        wsprintf(s, "%.3s...\\%s", t, last + 1);
        SetWindowText(w, s);
    }
}

}  // namespace

// Places the children by g_dirLayout as it stands, so the layout must have been computed for this
// window just before, as MakeDirCurrent does.
void ResizeDirChildren(HWND w) {
    DirWinData *d = DirData(w);
    if (!d) return;
    const DirLayout &L = g_dirLayout;
    auto place = [](HWND c, const RECT &r, int extra) {
        if (c)
            MoveWindow(c, r.left, r.top, r.right - r.left + extra, r.bottom - r.top + extra, TRUE);
    };
    place(d->driveBar, L.driveBar, 0);
    place(d->treeList, L.tree, 1);
    place(d->splitter, L.splitter, 1);
    place(d->fileList, L.files, 1);
    if (d->filespecBox)
        MoveWindow(d->filespecBox, L.filespec.left, L.filespec.top,
                   L.filespec.right - L.filespec.left, L.filespec.bottom - L.filespec.top + 4,
                   TRUE);
}

// ---- Focus -----------------------------------------------------------------------------------

void MoveDirFocus(HWND w, int step) {
    DirWinData *d = DirData(w);
    if (!d) return;
    // Stops: 0 tree, 1 files, 2 filespec, 3 mask row, 4 sort row, 5 drive bar.
    HWND f = GetFocus();
    // The box's edit field matches none of the handles below, so the filespec stop is the starting
    // assumption.
    int at = 2;
    if (f == d->treeList)
        at = 0;
    else if (f == d->fileList)
        at = 1;
    else if (f == d->driveBar)
        at = 5;
    else if (f == w)
        at = g_dirButtons.keyboardRow == 2 ? 4 : 3;
    for (int i = 0; i < 6; ++i) {
        // Adding 6 keeps a step back from 0 positive: (0 - 1 + 6) % 6 = 5. An empty file list is
        // passed over in the same direction.
        at = (at + step + 6) % 6;
        if (at == 1 && SendMessage(d->fileList, LB_GETCOUNT, 0, 0) <= 0) continue;
        break;
    }
    if (g_dirButtons.keyboardRow) MarkKeyboardButton(w);  // erase the old mark
    // Cleared before the focus moves, because OnKillFocus would otherwise call MarkKeyboardButton
    // a second time for the same mark.
    g_dirButtons.keyboardRow = 0;
    switch (at) {
        case 0: SetFocus(d->treeList); break;
        case 1: SetFocus(d->fileList); break;
        case 2: SetFocus(d->filespecBox); break;
        case 3:
        case 4:
            // Stop 3 gives row 1, the masks, and stop 4 gives row 2, the sort buttons.
            g_dirButtons.keyboardRow = at - 2;
            g_dirButtons.keyboardButton = 1;
            // Moving the focus here makes OnSetFocus draw the mark. If the window has the focus
            // already, no such message comes and the mark is drawn directly.
            if (GetFocus() != w)
                SetFocus(w);
            else
                MarkKeyboardButton(w);
            break;
        default: SetFocus(d->driveBar); break;
    }
}

namespace {

void OnSetFocus(HWND w) {
    DirWinData *d = DirData(w);
    if (!d) return;
    if (!d->creating) {
        char title[8] = "";
        // A size of 4 takes three characters and the null, enough for the drive letter that the
        // root is built from.
        GetWindowText(w, title, 4);
        char root[4] = {title[0], ':', '\\', 0};
        EnumDrives();
        bool listed = false;
        char up = (char)(title[0] & ~0x20);
        for (const BYTE *p = g_driveList; *p != kDriveListEnd; ++p)
            if (*p == (BYTE)up) listed = true;
        // The drive has gone or no window's tree is rooted at it. The close is posted, so the
        // window does not go away in the middle of the focus change.
        if (!listed || !FindDirWindow(root)) {
            PostMessage(w, WM_CLOSE, 0, 0);
            return;
        }
    }
    MakeDirCurrent(w);
    if (g_dirHooks.updateMenuState) g_dirHooks.updateMenuState(w);
    UpdateInfoLine();
    if (!g_selectionList.opening && SendMessage(d->fileList, LB_GETSELCOUNT, 0, 0) > 0)
        BuildSelectionList(d->fileList, 0, g_dir.path);
    // A chosen button row keeps the focus on the window itself; otherwise the focus is passed on
    // to the filespec box.
    if (g_dirButtons.keyboardRow) {
        g_dirButtons.keyboardButton = 1;
        MarkKeyboardButton(w);
    } else {
        SetFocus(d->filespecBox);
    }
}

void OnKillFocus(HWND w, HWND to) {
    if (g_dirButtons.keyboardRow) MarkKeyboardButton(w);
    // The sum stays while the focus moves among the window's own children and goes when it leaves
    // the window.
    if (g_dir.sumText[0] && to != w && !IsChild(w, to)) {
        g_dir.sumText[0] = 0;
        InvalidateInfoLine();
    }
    g_dirButtons.keyboardRow = 0;
}

void OnKeyDown(HWND w, WPARAM vk) {
    if (vk == VK_TAB) {
        MoveDirFocus(w, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    } else if (g_dirButtons.keyboardRow && (vk == VK_LEFT || vk == VK_RIGHT)) {
        MarkKeyboardButton(w);
        int b = g_dirButtons.keyboardButton + (vk == VK_RIGHT ? 1 : -1);
        // Wraps within the four buttons of a row: right from 4 gives 1, left from 1 gives 4. The
        // mark is toggled before and after, which removes the old one and draws the new one.
        g_dirButtons.keyboardButton = b < 1 ? 4 : b > 4 ? 1 : b;
        MarkKeyboardButton(w);
    } else if (g_dirButtons.keyboardRow && vk == VK_RETURN) {
        // Row 2 button 3 is 3 + 4 = 7, the button of SortDate. A press and release at its centre
        // then take the same path as the mouse.
        int n = g_dirButtons.keyboardButton + (g_dirButtons.keyboardRow == 2 ? 4 : 0);
        const RECT &r = g_dirLayout.buttons[n];
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(w, WM_LBUTTONUP, 0, at);
    }
}

}  // namespace

// ---- Commands --------------------------------------------------------------------------------

void AddHistory(LPCSTR text) {
    if (!g_dir.data || !text[0]) return;
    HWND box = g_dir.data->filespecBox;
    char entry[PATH_SIZE];
    lstrcpyn(entry, text, sizeof entry);
    // An entry that is already there is deleted first, so a repeated text moves to the top instead
    // of appearing twice.
    LRESULT at = SendMessage(box, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)entry);
    if (at >= 0) SendMessage(box, CB_DELETESTRING, (WPARAM)at, 0);
    // While the box refuses the entry, the oldest one at the bottom is given up, until it fits or
    // nothing is left to delete.
    while (SendMessage(box, CB_INSERTSTRING, 0, (LPARAM)entry) < 0) {
        LRESULT n = SendMessage(box, CB_GETCOUNT, 0, 0);
        if (n <= 0) break;
        SendMessage(box, CB_DELETESTRING, (WPARAM)(n - 1), 0);
    }
    SetFilespecText(entry);
}

namespace {

// The full path of a bare name in the current directory, lower-cased.
void FullName(LPCSTR name, LPSTR out, int size) {
    // Names with a drive, a backslash or a leading dot are passed on unchanged, without
    // lower-casing.
    bool bare = !strchr(name, ':') && !strchr(name, '\\') && name[0] != '.';
    if (bare) {
        char dir[PATH_SIZE];
        lstrcpyn(dir, g_dir.path, sizeof dir);
        size_t n = strlen(dir);
        if (n && dir[n - 1] != '\\') JoinPath(dir, sizeof dir, dir, "\\");
        if (!JoinPath(out, size, dir, name)) lstrcpyn(out, name, size);
        LowerAZ(out);
    } else {
        lstrcpyn(out, name, size);
    }
}

// Shows dir (a full path) in the window: the same drive expands the tree, another changes it.
void ShowPlace(HWND w, LPCSTR dir) {
    DirWinData *d = g_dir.data;
    char lower[PATH_SIZE];
    lstrcpyn(lower, dir, sizeof lower);
    LowerAZ(lower);
    if (!d->tree.Empty() && lower[0] == d->tree.nodes[0].path[0]) {
        ShowPath(d->tree, d->treeList, lower);
    } else {
        char root[4] = {lower[0], ':', '\\', 0};
        ChangeWindowDrive(w, root);
    }
    // Written after the tree work, since ReadDirectory, which GoCommand calls next, lists the
    // directory named here.
    lstrcpyn(g_dir.path, lower, sizeof g_dir.path);
}

void GoCommand(HWND w) {
    DirWinData *d = g_dir.data;
    MakeDirCurrent(w);
    // With several files selected the first goes into the box and is handled by this call; next =
    // 1 points at the second for whoever continues the list.
    if (SendMessage(d->fileList, LB_GETSELCOUNT, 0, 0) > 1 &&
        BuildSelectionList(d->fileList, 1, g_dir.path) > 1) {
        SetFilespecText(g_selectionList.items[0].text);
        g_selectionList.next = 1;
    }
    char text[PATH_SIZE] = "";
    GetWindowText(d->filespecBox, text, sizeof text);
    char *split = nullptr;
    // Ends on the last backslash or colon, so "a:*.txt" splits into "a:" and "*.txt".
    for (char *p = text; *p; ++p)
        if (*p == '\\' || *p == ':') split = p;
    char *name = split ? split + 1 : text;
    if (name[0] == '.' && split && *split == ':') {
        char rebuilt[PATH_SIZE];
        wsprintf(rebuilt, "%.*s\\%s", (int)(name - text), text, name);
        lstrcpyn(text, rebuilt, sizeof text);
        split = strrchr(text, '\\');
        name = split + 1;
    }
    // The process's drive and directory are set to the window's, so relative text is resolved
    // against the folder the user sees.
    if (g_dir.path[0]) {
        ChangeDrive((g_dir.path[0] | 0x20) - 'a' + 1);
        _chdir(g_dir.path);
    }
    int bits = ClassifyPath(text);
    // A file name without wildcards goes on to be opened below. Other text joins the history and
    // leads to a listing.
    if (!(bits & PATH_FILE) || (bits & PATH_WILDCARDS)) {
        AddHistory(text);
        char dirPart[PATH_SIZE] = "";
        // The 1 is for the null: in "c:\dos\*.txt" the name starts at 7, so dirPart receives the
        // seven characters "c:\dos\".
        if (split) lstrcpyn(dirPart, text, (int)(name - text) + 1);
        if (strchr(dirPart, ';')) {
            lstrcpyn(g_dir.filespec, name, sizeof g_dir.filespec);
            ReadDirectory(d->fileList);
            return;
        }
        if (bits & (PATH_DIRECTORY | PATH_DRIVE)) {
            char place[PATH_SIZE];
            // With wildcards the last part becomes the filespec and the rest the place, "." if
            // there is no rest. Without them the whole text is the place and every file is listed.
            if (bits & PATH_WILDCARDS) {
                lstrcpyn(g_dir.filespec, name, sizeof g_dir.filespec);
                lstrcpyn(place, dirPart[0] ? dirPart : ".", sizeof place);
            } else {
                lstrcpyn(g_dir.filespec, "*.*", sizeof g_dir.filespec);
                lstrcpyn(place, text, sizeof place);
            }
            size_t n = strlen(place);
            // "a:" becomes "a:\".
            if (n > 1 && place[n - 1] == ':') JoinPath(place, sizeof place, place, "\\");
            if (place[0] && place[1] == ':' && ChangeDrive((place[0] | 0x20) - 'a' + 1)) return;
            char full[PATH_SIZE];
            if ((place[0] && !(n == 3 && place[1] == ':') && _chdir(place) != 0) ||
                !_getcwd(full, sizeof full)) {
                MessageBox(GetFocus(), "Invalid filespec", nullptr, MB_ICONEXCLAMATION);
                return;
            }
            // The order matters: ShowPlace sets the path, ReadDirectory lists it, and then the box
            // shows the filespec in place of the directory that was typed.
            ShowPlace(w, full);
            ReadDirectory(d->fileList);
            SetFilespecText(g_dir.filespec);
            InvalidateSummary();
            return;
        }
        lstrcpyn(g_dir.filespec, name, sizeof g_dir.filespec);
        ReadDirectory(d->fileList);
        return;
    }
    if (char *semi = strchr(text, ';')) *semi = 0;
    if (!text[0]) {
        MessageBox(GetFocus(), "Must specify a filename.", "?", MB_ICONEXCLAMATION);
        return;
    }
    char full[PATH_SIZE];
    FullName(text, full, sizeof full);
    // The history receives the full path, and just when the hook reports success, so a name that
    // failed to open leaves no entry.
    if (g_dirHooks.openFileInView && g_dirHooks.openFileInView(full)) {
        AddHistory(full);
        if (g_settings.NextFile.tile) PostMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
    }
}

void TreeNotify(HWND w, int code) {
    DirWinData *d = g_dir.data;
    MakeDirCurrent(w);
    g_dir.sumText[0] = 0;
    LRESULT line = SendMessage(d->treeList, LB_GETCURSEL, 0, 0);
    if (line < 0) return;
    int node = (int)SendMessage(d->treeList, LB_GETITEMDATA, (WPARAM)line, 0);
    if (node < 0 || (size_t)node >= d->tree.nodes.size()) return;
    // Copied out of the node before the read, because ReadTree may move the node array.
    lstrcpyn(g_dir.path, d->tree.nodes[node].path, sizeof g_dir.path);
    // The list is not redrawn while lines come and go. There is no return between here and the
    // call that turns drawing on again, and one added here would leave the list frozen.
    SendMessage(d->treeList, WM_SETREDRAW, FALSE, 0);
    BOOL deep = FALSE;
    if (code == LBN_DBLCLK) {
        if (d->tree.nodes[node].firstChild) DropChildren(d->tree, node, d->treeList, FALSE);
        // Two double clicks on one node in a row make the second a deep read, and the third is
        // shallow again. A plain selection in between resets this.
        deep = s_lastDoubleNode == node;
        s_lastDoubleNode = deep ? -1 : node;
    } else {
        s_lastDoubleNode = -1;
    }
    // A double click has just dropped the children, so it leads to a fresh read unless the node is
    // a link. A single click reads just a node that has no children yet and leaves an open one
    // alone.
    if (!d->tree.nodes[node].firstChild && !d->tree.nodes[node].isLink) {
        if (ReadTree(d->tree, g_dir.path, TREE_EXPAND, deep, d->treeList))
            ShowChildren(d->tree, d->treeList, node);
    }
    SendMessage(d->treeList, LB_SETCURSEL, d->tree.nodes[node].listPos, 0);
    SendMessage(d->treeList, LB_SETHORIZONTALEXTENT, (WPARAM)(d->treeExtent + 8), 0);
    SendMessage(d->treeList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(d->treeList, nullptr, TRUE);
    if (code == LBN_SELCHANGE) ReadDirectory(d->fileList);
    InvalidateSummary();
    g_dir.infoText[0] = 0;
    InvalidateInfoLine();
    SetFilespecText(g_dir.filespec);
}

void FilesNotify(HWND w, int code) {
    DirWinData *d = g_dir.data;
    MakeDirCurrent(w);
    if (code == LBN_SELCHANGE) {
        UpdateInfoLine();
        if (SendMessage(d->fileList, LB_GETSELCOUNT, 0, 0) > 0 &&
            BuildSelectionList(d->fileList, 0, g_dir.path) > 0)
            g_selectionList.mode = 1;
        InvalidateInfoLine();
    } else if (code == LBN_DBLCLK && SendMessage(d->fileList, LB_GETSELCOUNT, 0, 0) > 0) {
        g_dir.sumText[0] = 0;
        if (BuildSelectionList(d->fileList, 0, g_dir.path) <= 0) return;
        g_selectionList.mode = 1;
        g_selectionList.next = 0;
        g_fileSearchRunning = g_textSearchRunning = FALSE;
        // Added from last to first, since AddHistory puts its text on top: items 0, 1, 2 go in as
        // 2, 1, 0 and item 0 ends up first and in the box.
        for (int i = g_selectionList.count; i-- > 0;) AddHistory(g_selectionList.items[i].text);
        PostMessage(g_app.frame, WM_COMMAND, IDM_OPEN, 0);
    }
}

LRESULT OnCommand(HWND w, WPARAM wp, LPARAM lp) {
    // Messages are packed the 16-bit way, with the id in wp, the control in the low word of lp and
    // the notification code in the high word.
    int id = LOWORD(wp);
    int code = HIWORD(lp);
    // TreeNotify, FilesNotify and GoCommand take g_dir.data before they call MakeDirCurrent
    // themselves, so it has to be this window's record already.
    if (!g_dir.data || g_dir.window != w) MakeDirCurrent(w);
    if (!g_dir.data) return 0;
    switch (id) {
        case 1:
            g_fileSearchRunning = g_textSearchRunning = FALSE;
            GoCommand(w);
            break;
        case IDC_DIR_TREE:
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) TreeNotify(w, code);
            break;
        case IDC_DIR_FILES: FilesNotify(w, code); break;
        case IDC_DIR_FILESPEC:
            if (code == CBN_SELCHANGE) {
                g_dir.sumText[0] = 0;
                // Posted, because the box puts the chosen text into its edit field after this
                // notification, and GoCommand reads the field.
                PostMessage(w, WM_COMMAND, 1, 0);
            } else if (code == CBN_EDITUPDATE) {
                g_dir.sumText[0] = 0;
                // Typing clears the file selection; otherwise GoCommand would find several files
                // selected and overwrite the typed text with the first.
                Deselect(g_dir.data->fileList);
            }
            break;
        default: break;
    }
    return 0;
}

// ---- Mouse on the button rows ----------------------------------------------------------------

void OnButtonDown(HWND w, POINT p) {
    MakeDirCurrent(w);
    int n = DirButtonAt(p);
    // Buttons 1 to 4 are masks, 5 to 8 sort orders and 9 is Sum, which does not react while it is
    // hidden.
    if (n == 9 && !g_dir.data->sumShown) n = 0;
    g_dirButtons.pressed = n;
    if (!n) return;
    // With the capture, moves and the release arrive even when the pointer has left the window.
    SetCapture(w);
    HDC dc = GetDC(w);
    int active = g_dir.data->sortKind;
    if (n >= 5 && n <= 8) {
        // The sort in force is drawn down, so pressing it shows it raised, while another button
        // goes down and the active one comes up.
        DrawDirButton(dc, n, n != active);
        if (active && active != n) {
            DrawDirButton(dc, active, FALSE);
            g_dirButtons.previousSort = active;
        }
        g_dirButtons.pressedDrawnDown = n != active;
    } else {
        DrawDirButton(dc, n, TRUE);
        g_dirButtons.pressedDrawnDown = TRUE;
    }
    ReleaseDC(w, dc);
}

void OnMouseMove(HWND w, POINT p) {
    int n = g_dirButtons.pressed;
    if (!n) return;
    bool inside = PtInRect(&g_dirLayout.buttons[n], p);
    // With SortName active, button 7 is down inside and up outside. Button 5 is the reverse: up
    // inside, as letting go would switch it off, and down again outside.
    bool down = (n >= 5 && n <= 8) ? inside == (n != g_dir.data->sortKind) : inside;
    HDC dc = GetDC(w);
    DrawDirButton(dc, n, down);
    ReleaseDC(w, dc);
}

void OnButtonUp(HWND w, POINT p) {
    int n = g_dirButtons.pressed;
    g_dirButtons.pressed = 0;
    ReleaseCapture();
    if (!n || !g_dir.data) return;
    DirWinData *d = g_dir.data;
    bool inside = PtInRect(&g_dirLayout.buttons[n], p);
    // Letting go outside cancels the press: the sort order is unchanged and repainting shows the
    // buttons by it again.
    if (!inside) {
        g_dirButtons.previousSort = 0;
        InvalidateRect(w, &g_dirLayout.sortRow, FALSE);
        InvalidateRect(w, &g_dirLayout.buttons[n], FALSE);
        return;
    }
    if (n <= 4) {
        char mask[PATH_SIZE] = "";
        DirMaskText(n, mask, sizeof mask);
        SetFilespecText(mask);
        // Needed before the posted command, which would otherwise replace the mask by the first of
        // several selected files.
        Deselect(d->fileList);
        PostMessage(w, WM_COMMAND, 1, 0);
        SetFocus(d->filespecBox);
        InvalidateRect(w, &g_dirLayout.buttons[n], FALSE);
    } else if (n <= 8) {
        // A second press switches sorting off: with 5 active, 5 gives SortNone and 7 gives
        // SortDate.
        d->sortKind = d->sortKind == n ? (INT16)SortNone : (INT16)n;
        g_dirButtons.previousSort = 0;
        Deselect(d->fileList);
        SetFilespecText(g_dir.filespec);
        ReadDirectory(d->fileList);
        InvalidateRect(w, &g_dirLayout.sortRow, FALSE);
        SetFocus(d->filespecBox);
    } else {
        ComputeSum();
        InvalidateInfoLine();
    }
}

}  // namespace

// ---- The window procedure --------------------------------------------------------------------

LRESULT QUENDIRWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        case WM_CREATE: return OnCreate(w);
        case WM_DESTROY: OnDestroy(w); break;
        case WM_SIZE:
            if (wp == SIZE_MINIMIZED) {
                IconTitle(w);
                break;
            }
            // A size message can come before OnCreate has stored the record, and there is nothing
            // to place then.
            if (DirData(w)) {
                MakeDirCurrent(w);
                ResizeDirChildren(w);
                InvalidateRect(w, nullptr, TRUE);
            }
            break;
        case WM_SETFOCUS: OnSetFocus(w); return 0;
        case WM_KILLFOCUS: OnKillFocus(w, (HWND)wp); return 0;
        case WM_PAINT: PaintDirWindow(w); return 0;
        case WM_CLOSE:
        case WM_QUERYOPEN:
            // Posted, so the tiling runs after the default procedure below has closed or reopened
            // the window.
            if (g_settings.NextFile.tile) PostMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
            break;
        case WM_CTLCOLOR: {
            DirWinData *d = DirData(w);
            // The control comes in the low word, so window handles have to fit in 16 bits, here
            // and in the two item messages below.
            HWND c = (HWND)LOWORD(lp);
            if (d && (c == d->treeList || c == d->fileList)) {
                SetTextColor((HDC)wp, d->textColor);
                SetBkColor((HDC)wp, d->backColor);
                return (LRESULT)d->backBrush;
            }
            if (d && HIWORD(lp) == CTLCOLOR_LISTBOX) return (LRESULT)GetStockObject(LTGRAY_BRUSH);
            return 0;
        }
        case WM_MEASUREITEM:
            ((MEASUREITEMSTRUCT *)lp)->itemHeight = (UINT)g_dirLayout.lineHeight;
            return TRUE;
        case WM_DRAWITEM:
            if (DirData(w)) {
                // The test spares the layout and path work of MakeDirCurrent when one window draws
                // many lines in a row.
                if (g_dir.window != w) MakeDirCurrent(w);
                DrawTreeItem((const DRAWITEMSTRUCT *)lp);
            }
            return TRUE;
        case WM_VKEYTOITEM:
            if (LOWORD(wp) == VK_TAB) {
                MoveDirFocus(w, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
                // -2 tells the list box that the key is dealt with, while -1 asks for its usual
                // action.
                return -2;
            }
            if (LOWORD(wp) == VK_RETURN && DirData(w) && (HWND)LOWORD(lp) == DirData(w)->fileList) {
                PostMessage(w, WM_COMMAND, 1, 0);
                return -2;
            }
            return -1;
        case WM_CHARTOITEM:
            if (DirData(w) && (HWND)LOWORD(lp) == DirData(w)->treeList)
                return TreeCharToItem(DirData(w)->treeList, (char)LOWORD(wp));
            return -1;
        case WM_KEYDOWN: OnKeyDown(w, wp); return 0;
        // The casts to short keep coordinates negative when the captured mouse is left of or above
        // the window.
        case WM_LBUTTONDOWN: OnButtonDown(w, POINT{(short)LOWORD(lp), (short)HIWORD(lp)}); return 0;
        case WM_MOUSEMOVE: OnMouseMove(w, POINT{(short)LOWORD(lp), (short)HIWORD(lp)}); return 0;
        case WM_LBUTTONUP: OnButtonUp(w, POINT{(short)LOWORD(lp), (short)HIWORD(lp)}); return 0;
        case WM_MDIACTIVATE:
            // In this packing wp is zero when the window is being deactivated, and its sum is
            // dropped then. The message still goes on to the default procedure, which MDI relies
            // on.
            if (!wp && g_dir.sumText[0] && g_dir.window == w) {
                g_dir.sumText[0] = 0;
                InvalidateInfoLine();
            }
            break;
        case WM_COMMAND: return OnCommand(w, wp, lp);
        case WM_TIMER:
            if (wp == kRefreshTimer) {
                RefreshIfChanged(w);
                return 0;
            }
            break;
        default: break;
    }
    return DefMDIChildProc(w, m, wp, lp);
}
