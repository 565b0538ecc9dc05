// Deleting files, removing directories and whole trees, and keeping the windows up to date.
#include "dirs/dir_delete.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "dirs/dir_layout.h"
#include "dirs/dir_read.h"
#include "dirs/dir_state.h"
#include "dirs/dir_window.h"
#include "dirs/dirs.h"

// Keeps the user's last choice in Delete Deep after the dialog closes. WalkNode asks about each
// file while it is set, and the next Delete Deep starts with its box ticked.
BOOL g_confirmEachFile = FALSE;

namespace {

// Set when the user answers Cancel during a walk. WalkNode then returns -1 at every level up to
// the root; the dialog clears it before each new walk.
BOOL s_cancelled = FALSE;
// The directory that "Delete Deep" works on, and the window that asked.
char s_deepPath[PATH_SIZE];
HWND s_deepWindow = 0;

// Read-only, hidden and system files must be found as well, or a folder that looks emptied would
// still refuse _rmdir.
constexpr unsigned kAllFiles = _A_RDONLY | _A_HIDDEN | _A_SYSTEM;

bool HasDrive(LPCSTR p) { return p[0] && p[1] == ':'; }

// The name made absolute against DOS's current directory; FALSE when it would not fit.
BOOL AbsolutePath(LPCSTR name, LPSTR out, int size) {
    // A name with both drive and root is already absolute and is copied as it stands, provided
    // that it fits with its closing zero.
    if (HasDrive(name) && name[2] == '\\') return lstrlen(name) < size && lstrcpyn(out, name, size);
    char cwd[PATH_SIZE];
    if (!_getcwd(cwd, sizeof cwd)) return FALSE;
    if (HasDrive(name)) {
        // "X:name": relative to that drive's current directory.
        if (!_getdcwd((name[0] | 0x20) - 'a' + 1, cwd, sizeof cwd)) return FALSE;
        // The drive now comes from cwd, so only the rest of the name is joined: with D: at
        // D:\WORK, "D:A.TXT" becomes "D:\WORK\A.TXT".
        name += 2;
    } else if (name[0] == '\\') {
        // A name from the root needs only the current drive: "C:\WORK" is cut to "C:", and
        // "\A.TXT" becomes "C:\A.TXT".
        cwd[2] = 0;
    }
    size_t n = strlen(cwd);
    std::string full = cwd;
    // A current directory that is a root already ends in a backslash, so "C:\" gets no second one.
    if (name[0] != '\\' && n && cwd[n - 1] != '\\') full += '\\';
    full += name;
    if ((int)full.size() >= size) return FALSE;
    lstrcpyn(out, full.c_str(), size);
    return TRUE;
}

// Cuts the last component off. A root keeps its backslash: "C:\DOS\A.TXT" gives "C:\DOS", but in
// "C:\A.TXT" the slash is at index 2, so the cut falls one later and leaves "C:\". FileGone
// compares against this form.
void DirectoryOf(LPCSTR full, LPSTR out, int size) {
    lstrcpyn(out, full, size);
    char *slash = strrchr(out, '\\');
    if (slash) slash[slash - out == 2 ? 1 : 0] = 0;
}

const char *NameOf(LPCSTR full) {
    const char *slash = strrchr(full, '\\');
    return slash ? slash + 1 : full;
}

// Accepts both "C:" and "C:\"; a longer path is not a root.
bool IsDriveRoot(LPCSTR p) { return HasDrive(p) && (p[2] == 0 || (p[2] == '\\' && p[3] == 0)); }

// Hands the error code back, so a caller can show the message and return the code in one
// statement.
int ShowErrno(LPCSTR path, int err) {
    char text[128];
    const char *msg = err > 0 ? strerror(err) : nullptr;
    if (msg && *msg)
        lstrcpyn(text, msg, sizeof text);
    else
        wsprintf(text, "Error %d occurred", err);
    MessageBox(GetFocus(), text, path, MB_ICONEXCLAMATION);
    return err;
}

// Every directory window listing the file's folder drops the file's line and its bytes.
void FileGone(LPCSTR full, int64_t size) {
    char dir[PATH_SIZE];
    DirectoryOf(full, dir, sizeof dir);
    int64_t freeBytes = 0, total = 0;
    // Drives are numbered from 1 for A:. Setting bit 0x20 lowers the letter, so 'D' becomes 'd'
    // and gives 4.
    unsigned drive = (unsigned)((full[0] | 0x20) - 'a' + 1);
    dos_disk_space(drive, &freeBytes, &total);
    for (HWND w = NextDirWindow(0); w; w = NextDirWindow(w)) {
        DirWinData *d = DirData(w);
        char shown[PATH_SIZE];
        if (!d || !SelectedPath(d->tree, d->treeList, shown, sizeof shown)) continue;
        size_t n = strlen(shown);
        // Brings the shown path to the form DirectoryOf produces: "C:\DOS\" loses its last
        // backslash, while "C:\" has length 3 and keeps it.
        if (n > 3 && shown[n - 1] == '\\') shown[n - 1] = 0;
        if (lstrcmpi(shown, dir)) continue;
        LRESULT line =
            SendMessage(d->fileList, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)NameOf(full));
        if (line >= 0) SendMessage(d->fileList, LB_DELETESTRING, (WPARAM)line, 0);
        d->summaryDirty = TRUE;
        d->freeBytes = freeBytes;
        // Clamped at 0, in case the window's total is smaller than the size of the deleted file.
        d->totalBytes = d->totalBytes > size ? d->totalBytes - size : 0;
        RECT r;
        GetClientRect(w, &r);
        // Only the bottom 24 pixels are repainted, and at once, so the summary is up to date after
        // each file of a long deletion.
        r.top = r.bottom - 24;
        InvalidateRect(w, &r, TRUE);
        UpdateWindow(w);
    }
}

}  // namespace

// Returns 0 or an errno value. A refused question also returns 0, so 0 does not prove that the
// file is gone. A nonzero confirmed skips the first question, but the one for a read-only file is
// still asked.
int EraseFile(HWND owner, LPCSTR name, int confirmed, int chain) {
    if (!name || !name[0]) return ENOENT;
    char full[PATH_SIZE];
    // A path too long to hold whole would name another file: it is refused, never cut.
    if (!AbsolutePath(name, full, sizeof full)) return ShowErrno(name, ENAMETOOLONG);
    if (!confirmed && g_settings.ConfirmDelete) {
        char q[PATH_SIZE + 32];
        wsprintf(q, "Delete file %s?", full);
        if (MessageBox(owner, q, "Delete", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return 0;
    }
    if (g_dirHooks.closeViewsOf) g_dirHooks.closeViewsOf(full);
    dos_stat_t st{};
    // The size has to be read before the file is unlinked, because FileGone later subtracts it
    // from the windows' totals. If the file can't be read, it counts as 0.
    int64_t size = dos_stat(full, &st) == 0 ? st.size : 0;
    if (_unlink(full) != 0) {
        // errno is saved at once, since the attribute call that follows may change it.
        int err = errno;
        unsigned attrib = 0;
        bool readOnly = _dos_getfileattr(full, &attrib) == 0 && (attrib & _A_RDONLY);
        if (readOnly && err != ENOENT) {
            char q[PATH_SIZE + 64];
            wsprintf(q, "File %s\nis marked Read-Only.\nDelete anyway?", full);
            if (MessageBox(owner, q, "Change Attribute?", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return 0;
            _dos_setfileattr(full, attrib & ~_A_RDONLY);
            if (_unlink(full) != 0) {
                err = errno;
                // The file stays as it was, read-only included.
                _dos_setfileattr(full, attrib);
                return ShowErrno(full, err);
            }
        } else {
            return ShowErrno(full, err);
        }
    }
    // Reached only after a successful unlink, so result lines and directory lists never lose a
    // file that is still on disk.
    if (g_dirHooks.dropResultLines) g_dirHooks.dropResultLines(full);
    FileGone(full, size);
    if (chain && g_dirHooks.continueChain) g_dirHooks.continueChain();
    return 0;
}

// Works from the name alone, so the file itself need not exist. A null, empty or overlong name
// does nothing.
void RereadFolderOf(LPCSTR file) {
    char full[PATH_SIZE], dir[PATH_SIZE];
    if (!file || !file[0] || !AbsolutePath(file, full, sizeof full)) return;
    DirectoryOf(full, dir, sizeof dir);
    RereadFolderWindows(dir);
}

// ---- Tree walks ------------------------------------------------------------------------------

namespace {

// The files directly in dir, found before any is deleted.
std::vector<std::string> FilesIn(LPCSTR dir, std::vector<int64_t> *sizes) {
    // Names and sizes are filled in step: entry i of one belongs to entry i of the other. Names
    // come without their folder.
    std::vector<std::string> out;
    std::string spec = dir;
    if (spec.empty() || spec.back() != '\\') spec += '\\';
    spec += "*.*";
    if (spec.size() >= PATH_SIZE) return out;
    find_t f{};
    for (unsigned e = _dos_findfirst(spec.c_str(), kAllFiles, &f); !e; e = _dos_findnext(&f)) {
        if (f.attrib & _A_SUBDIR) continue;
        out.push_back(f.name);
        if (sizes) sizes->push_back(dos_find_size64(&f));
    }
    return out;
}

// errno is tested straight after the failed _rmdir; only EACCES earns the second try. The step to
// the parent changes the process's current directory, which is why the dialog reads it again after
// the walk.
int RemoveTreeDir(LPCSTR path) {
    if (_rmdir(path) == 0) return 0;
    if (errno != EACCES) return -1;
    // In use as a current directory: step out of it and try once more.
    char parent[PATH_SIZE];
    DirectoryOf(path, parent, sizeof parent);
    _chdir(parent);
    return _rmdir(path) == 0 ? 0 : -1;
}

// Works from the bottom up: subdirectories first, then this folder's files, then the folder
// itself, because _rmdir takes only an empty directory. Returns 0, or -1 if anything below failed
// or the user cancelled.
int WalkNode(DirTree &t, int node, BOOL del, TreeCounts *c, HWND owner) {
    TreeNode &n = t.nodes[node];
    if (n.isLink) {
        // A link is a leaf: deleting removes the link itself, counting passes over it.
        if (del && _rmdir(n.path) != 0 && _unlink(n.path) != 0) return -1;
        return 0;
    }
    if (c) ++c->dirs;
    if (s_cancelled) return -1;
    int failed = 0;
    // Index 0 is the root and can't be a child, so it ends the chain of siblings. A failed child
    // is remembered but doesn't stop its siblings; only a cancel does.
    for (int k = n.firstChild; k; k = t.nodes[k].nextSibling)
        if (WalkNode(t, k, del, c, owner) < 0) {
            failed = -1;
            if (s_cancelled) return -1;
        }
    if (s_cancelled) return -1;
    std::vector<int64_t> sizes;
    std::vector<std::string> files = FilesIn(t.nodes[node].path, &sizes);
    for (size_t i = 0; i < files.size(); ++i) {
        std::string full = std::string(t.nodes[node].path);
        if (full.back() != '\\') full += '\\';
        full += files[i];
        // A path that does not fit is skipped and marks the walk as failed, while the other files
        // are still handled.
        if (full.size() >= PATH_SIZE) {
            failed = -1;
            continue;
        }
        if (c) ++c->files;
        if (del && g_confirmEachFile) {
            // Cancel is offered only with the first file of each folder; later files get just Yes
            // and No.
            UINT type = (i == 0 ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION;
            int a = MessageBox(owner, full.c_str(), "Delete?", type);
            if (a == IDCANCEL) {
                s_cancelled = TRUE;
                return -1;
            }
            // A declined file stays, so the _rmdir of its folder below fails and the walk reports
            // -1.
            if (a != IDYES) continue;
        }
        if (!del) {
            if (c) c->bytes += sizes[i];
        } else if (EraseFile(owner, full.c_str(), 1, 0) != 0) {
            // Gives up on this folder only: the caller's loop goes on with the next sibling, and
            // the result stays -1.
            return -1;
        }
    }
    if (del && RemoveTreeDir(t.nodes[node].path) != 0) return -1;
    return failed;
}

}  // namespace

// Counts are added to what the caller passes in, so they should start at zero; a null pointer
// means no counting. An empty tree or a node out of range gives -1.
int WalkTree(DirTree &tree, int node, BOOL deleteMode, TreeCounts *counts, HWND owner) {
    if (tree.Empty() || node < 0 || (size_t)node >= tree.nodes.size()) return -1;
    return WalkNode(tree, node, deleteMode, counts, owner);
}

// On -1 the caller's counts are left untouched, since they are cleared only after the read has
// succeeded. The directory count includes the root and leaves out links.
int CountTree(LPCSTR path, TreeCounts *counts) {
    DirTree tree;
    tree.countBytes = TRUE;
    char root[PATH_SIZE];
    lstrcpyn(root, path, sizeof root);
    ReadTree(tree, root, TREE_NEW, TRUE, 0);
    // The deep read has seen every file already: its totals are the sum, without a second
    // listing of each folder. A file whose path is too long to name makes no sum.
    if (tree.Empty() || tree.incomplete || tree.longFilePath) return -1;
    *counts = TreeCounts{};
    int indent = 0;
    for (int n = 0; n != kNoNode; n = NextNode(tree, n, &indent, FALSE, 0))
        if (!tree.nodes[n].isLink) ++counts->dirs;
    counts->files = tree.fileCount;
    counts->bytes = tree.fileBytes;
    return 0;
}

// ---- Delete Deep -----------------------------------------------------------------------------

namespace {

DirTree *s_deepTree = nullptr;

// Every way out of the dialog goes through here, so the tree is freed once and the pointer is null
// afterwards. The result becomes DialogBox's return value.
void EndDeep(HWND dlg, int result) {
    delete s_deepTree;
    s_deepTree = nullptr;
    EndDialog(dlg, result);
}

}  // namespace

BOOL CALLBACK DELDEEPDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            s_deepTree = new DirTree;
            ReadTree(*s_deepTree, s_deepPath, TREE_NEW, TRUE, 0);
            // A tree that was read only in part is refused before anything can be deleted.
            if (s_deepTree->Empty() || s_deepTree->incomplete) {
                EndDeep(dlg, -1);
                return FALSE;
            }
            CheckDlgButton(dlg, IDC_DELDEEP_CONFIRM,
                           (g_confirmEachFile || g_settings.ConfirmDelete) ? 1 : 0);
            SetFocus(GetDlgItem(dlg, IDCANCEL));
            // FALSE tells the dialog manager to leave the focus where it was just put, on Cancel.
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_DELDEEP_DELETE) {
                if (!s_deepTree || s_deepTree->Empty()) {
                    MessageBox(dlg, "Directory tree memory corrupted\nProcess aborted.", nullptr,
                               MB_ICONEXCLAMATION);
                    EndDeep(dlg, -1);
                    return TRUE;
                }
                g_confirmEachFile = IsDlgButtonChecked(dlg, IDC_DELDEEP_CONFIRM) ? TRUE : FALSE;
                // Without this, a Cancel from an earlier run would end the new walk at its first
                // node.
                s_cancelled = FALSE;
                char parent[PATH_SIZE];
                DirectoryOf(s_deepPath, parent, sizeof parent);
                // Drive and directory move to the parent first, because a tree that holds the
                // current directory could not be removed completely.
                ChangeDrive((parent[0] | 0x20) - 'a' + 1);
                _chdir(parent);
                lstrcpyn(g_dir.path, parent, sizeof g_dir.path);
                ReadCursor(parent[0]);
                int r = WalkTree(*s_deepTree, 0, TRUE, nullptr, dlg);
                char cwd[PATH_SIZE];
                // RemoveTreeDir may have changed the current directory during the walk, so the
                // shared path is taken from it afresh.
                if (_getcwd(cwd, sizeof cwd)) lstrcpyn(g_dir.path, cwd, sizeof g_dir.path);
                RestoreCursor();
                EndDeep(dlg, r);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDeep(dlg, -1);
                return TRUE;
            }
            break;
        default: break;
    }
    return FALSE;
}

// ---- Removing a directory --------------------------------------------------------------------

namespace {

// The entries "." and ".." are in an empty directory too and don't count. The first other name
// settles it, and the search is closed early.
bool HasEntries(LPCSTR path) {
    std::string spec = std::string(path) + "\\*.*";
    find_t f{};
    for (unsigned e = _dos_findfirst(spec.c_str(), kAllFiles | _A_SUBDIR, &f); !e;
         e = _dos_findnext(&f)) {
        if (strcmp(f.name, ".") && strcmp(f.name, "..")) {
            dos_find_close(&f);
            return true;
        }
    }
    return false;
}

}  // namespace

// Tries a plain _rmdir first and offers Delete Deep only when the directory turns out to have
// entries. Afterwards the window is reread whether the removal worked or not, unless the user
// declined the first question or the path was refused.
void RemoveDir(HWND dirWindow, LPCSTR pathIn, BOOL fromTree) {
    char path[PATH_SIZE];
    // A typed name is made absolute once; that one path is removed and shown in Delete Deep.
    if (!AbsolutePath(pathIn, path, sizeof path)) {
        ShowErrno(pathIn, ENAMETOOLONG);
        return;
    }
    (void)fromTree;
    size_t n = strlen(path);
    if (n > 3 && path[n - 1] == '\\') path[--n] = 0;
    char msg[PATH_SIZE + 32];
    if (IsDriveRoot(path)) {
        wsprintf(msg, "Could not remove %s.", path);
        MessageBox(GetFocus(), msg, nullptr, MB_ICONEXCLAMATION);
        return;
    }
    if (g_settings.ConfirmDelete) {
        wsprintf(msg, "Remove directory %s?", path);
        if (MessageBox(GetFocus(), msg, "Remove", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
            IDYES)
            return;
    }
    char parent[PATH_SIZE];
    DirectoryOf(path, parent, sizeof parent);
    char cwd[PATH_SIZE];
    // A drive's current directory can't be removed, so if it is this one, the drive steps up to
    // the parent first.
    if (_getdcwd((path[0] | 0x20) - 'a' + 1, cwd, sizeof cwd) && !lstrcmpi(cwd, path)) {
        ChangeDrive((path[0] | 0x20) - 'a' + 1);
        _chdir(parent);
    }
    // Views of files below the directory close before it goes.
    if (g_dirHooks.closeViewsOf) g_dirHooks.closeViewsOf(path);
    int result = _rmdir(path) == 0 ? 0 : -1;
    // An empty directory that still can't be removed skips the dialog and goes straight to the
    // error message.
    if (result != 0 && HasEntries(path)) {
        // The dialog procedure has no parameter for the path, so it is passed in this static,
        // which must be set before DialogBox runs.
        lstrcpyn(s_deepPath, path, sizeof s_deepPath);
        s_deepWindow = dirWindow;
        result = DialogBox(g_app.instance, "TreeBox", GetFocus() ? GetFocus() : g_app.frame,
                           (DLGPROC)DELDEEPDLG);
        s_deepWindow = 0;
    }
    // Cancelling Delete Deep also arrives here as -1 and gets the same message.
    if (result != 0) {
        wsprintf(msg, "Could not remove %s.", path);
        MessageBox(GetFocus(), msg, nullptr, MB_ICONEXCLAMATION);
        // What was deleted stays deleted: the windows show what is left.
        if (DirData(dirWindow)) {
            MakeDirCurrent(dirWindow);
            ReadDirectory(g_dir.data->fileList);
        }
        return;
    }
    DropGoneDirectory(path);
    if (DirWinData *d = DirData(dirWindow)) {
        MakeDirCurrent(dirWindow);
        // If the tree no longer yields a selected path, the window falls back to the removed
        // directory's parent.
        if (!SelectedPath(d->tree, d->treeList, g_dir.path, sizeof g_dir.path))
            lstrcpyn(g_dir.path, parent, sizeof g_dir.path);
        ReadDirectory(d->fileList);
        InvalidateRect(dirWindow, nullptr, TRUE);
    }
}

// ---- The frame's Delete ----------------------------------------------------------------------

namespace {

void DeleteSelectedFiles(HWND w, HWND fileList) {
    int n = BuildSelectionList(fileList, 0, g_dir.path);
    if (n <= 0) {
        MessageBox(GetFocus(), "No selected file(s).", nullptr, MB_ICONEXCLAMATION);
        return;
    }
    if (g_settings.ConfirmDelete &&
        MessageBox(GetFocus(), "Delete selected files?\n('YES' will immediately delete the files!)",
                   "Delete", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // The list is copied first: each deletion changes the list box the names came from.
    std::vector<std::string> names;
    for (int i = 0; i < g_selectionList.count; ++i) names.push_back(g_selectionList.items[i].text);
    FreeSelectionList();
    ReadCursor(g_dir.path[0]);
    for (size_t i = 0; i < names.size(); ++i) {
        // Skips a name equal to the one before it, ignoring case, so a file listed twice in a row
        // is not deleted again and reported as missing. Only neighbours are compared.
        if (i && !lstrcmpi(names[i].c_str(), names[i - 1].c_str())) continue;
        // The single question above covers all the files, hence confirmed is 1. The result is
        // ignored, so one failure doesn't stop the rest.
        EraseFile(w, names[i].c_str(), 1, 0);
    }
    RestoreCursor();
    InvalidateRect(w, nullptr, TRUE);
}

}  // namespace

// The order of the tests decides the target: a focused tree wins over selected files, and these
// win over the typed name.
void DirDelete(HWND dirWindow, HWND focus) {
    DirWinData *d = DirData(dirWindow);
    if (!d) return;
    MakeDirCurrent(dirWindow);
    if (focus == d->treeList) {
        char path[PATH_SIZE];
        if (SelectedPath(d->tree, d->treeList, path, sizeof path)) RemoveDir(dirWindow, path, TRUE);
        return;
    }
    if (SendMessage(d->fileList, LB_GETSELCOUNT, 0, 0) > 0) {
        DeleteSelectedFiles(dirWindow, d->fileList);
        return;
    }
    char text[PATH_SIZE] = "";
    GetWindowText(d->filespecBox, text, sizeof text);
    if (!text[0] || strpbrk(text, "*?+[;")) {
        // A mask names no one file: nothing is deleted.
        MessageBox(GetFocus(), "No selected file(s).", nullptr, MB_ICONEXCLAMATION);
        return;
    }
    // A typed name may be relative, so the window's folder becomes current first; dos_stat and
    // AbsolutePath then both resolve the name there.
    if (g_dir.path[0]) {
        ChangeDrive((g_dir.path[0] | 0x20) - 'a' + 1);
        _chdir(g_dir.path);
    }
    dos_stat_t st;
    // Only an existing directory goes to RemoveDir. A name that can't be found goes to EraseFile,
    // which shows the error.
    if (dos_stat(text, &st) == 0 && (st.attrib & _A_SUBDIR))
        RemoveDir(dirWindow, text, FALSE);
    else
        EraseFile(dirWindow, text, 0, 0);
}

// Without the hook, or when it finds no path for the document, nothing happens. Otherwise
// EraseFile asks first if ConfirmDelete is set.
void DeleteDocumentFile(HWND frame, int kind, HWND document) {
    char path[PATH_SIZE];
    if (!g_dirHooks.documentFile || !g_dirHooks.documentFile(document, kind, path, sizeof path))
        return;
    EraseFile(frame, path, 0, 0);
}
