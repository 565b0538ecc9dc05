// The directory windows' hooks: the matcher, the document window lists, closing views, the
// frame's menu state, launching and editing.
#include "shell/dir_hooks.h"

#include <strings.h>

#include <cstring>

#include "app/pending.h"
#include "app/resource.h"
#include "dirs/dirs.h"
#include "editor/editor_commands.h"
#include "search/matcher.h"
#include "search/search_engine.h"
#include "shell/frame_commands.h"
#include "shell/option_commands.h"
#include "viewer/doc_windows.h"
#include "viewer/file_buffer.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

namespace {

// Adapts functions of the shell, viewer, editor and text matcher to the signatures that the
// g_dirHooks table expects. InstallDirHooks fills the table: some entries point straight at shell
// functions, others at the small functions here, which supply fixed arguments or join two calls
// into one. CloseViewsOf does the most work, walking the document windows, asking ViewPath what
// each view shows and Covers whether that lies under the given path.
int MatchName(const char *pattern, const char *name) {
    const char *end = nullptr;
    return MatchHereFold(pattern, name, &end, 13, TRUE) == MatchAtEnd ? 1 : 0;
}

int CheckMask(const char *pattern) {
    int error = 0;
    return CheckPattern(pattern, &error);
}

void Poll(HWND window) { PollAbort(window, 3); }

void AddDoc(HWND window, HBITMAP picture) {
    AddDocWindow(window);
    AddWindowKind(window, picture);
}

void RemoveDoc(HWND window) {
    RemoveDocWindow(window);
    RemoveWindowKind(window);
}

// The file path a view window shows (the live one's from the file buffer).
bool ViewPath(HWND view, char *out, int size) {
    // The current view's file is described by the global g_file; the path of another view comes
    // from the record kept for its window. An empty path counts as failure in both cases.
    if (view == g_view.current) {
        lstrcpyn(out, g_file.path, size);
        return out[0] != 0;
    }
    WinData *wd = ViewWinData(view);
    if (!wd) return false;
    lstrcpyn(out, wd->file.path, size);
    return out[0] != 0;
}

// The path names the file itself, or a directory holding it.
bool Covers(const char *path, const char *file) {
    size_t n = strlen(path);
    // Drops a trailing backslash, but keeps it on a root such as "C:\", whose length is 3.
    // "C:\DOCS\" thus compares as "C:\DOCS".
    if (n > 3 && path[n - 1] == '\\') --n;
    if (strncasecmp(path, file, n) != 0) return false;
    // The match must end at a path boundary: "C:\DOC" covers "C:\DOC\A.TXT" but not
    // "C:\DOCS\A.TXT", where an S follows the prefix. The last test serves a root, whose own
    // backslash is the boundary.
    return file[n] == 0 || file[n] == '\\' || (n && path[n - 1] == '\\');
}

void CloseViewsOf(LPCSTR path) {
    // Each close ends the pass and the scan starts again from index 0, because closing a window
    // may change the list that the index walks. A pass that closes nothing ends the loop.
    for (bool again = true; again;) {
        again = false;
        int index = 0;
        for (HWND w = NextDocWindow(&index, "QuenViewClass"); w;
             w = NextDocWindow(&index, "QuenViewClass")) {
            char shown[PATH_SIZE];
            if (ViewPath(w, shown, sizeof shown) && Covers(path, shown)) {
                CloseView(w);
                again = true;
                break;
            }
        }
    }
}

void ContinueChain() {
    if (!g_app.frame || IsIconic(g_app.frame)) return;
    // Posted rather than sent, so the command runs after the caller has returned to the message
    // loop.
    PostMessage(g_app.frame, WM_COMMAND, IsCommandGreyed(IDM_NEXT) ? IDM_OPEN : IDM_NEXT, 0);
}

BOOL DocumentFile(HWND document, int kind, LPSTR path, int size) {
    if (kind != KIND_VIEW) return FALSE;
    return ViewPath(document, path, size) ? TRUE : FALSE;
}

void Launch(LPCSTR path) { LaunchFile(g_app.frame, path); }
void Edit(LPCSTR path) { EditorOpenFile(path); }

}  // namespace

void InstallDirHooks() {
    g_dirHooks.matchName = MatchName;
    g_dirHooks.checkPattern = CheckMask;
    g_dirHooks.pollAbort = Poll;
    g_dirHooks.addDocWindow = AddDoc;
    g_dirHooks.removeDocWindow = RemoveDoc;
    g_dirHooks.closeViewsOf = CloseViewsOf;
    g_dirHooks.updateMenuState = UpdateMenuState;
    g_dirHooks.enableFileItems = EnableFileItems;
    g_dirHooks.continueChain = ContinueChain;
    g_dirHooks.openFileInView = OpenFileInView;
    g_dirHooks.documentFile = DocumentFile;
    g_dirHooks.launchFile = Launch;
    g_dirHooks.editFile = Edit;
    g_dirHooks.noNextFile = NoNextFile;
}
