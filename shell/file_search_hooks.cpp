// The file search's hooks: the text search over the view, the directory windows' current
// directory, the File menu's Next, the frame's pending list, launching and editing.
#include "shell/file_search_hooks.h"

#include "app/app_state.h"
#include "app/resource.h"
#include "editor/editor_commands.h"
#include "filesearch/file_search_commands.h"
#include "filesearch/file_search_engine.h"
#include "search/search_engine.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"
#include "shell/option_commands.h"

namespace {

// Gives the file search its way into the shell through the g_fileSearchEngineHooks table.
// InstallFileSearchHooks fills the table and then calls InstallFileSearch; the functions before it
// read or write the shell's globals, or fix the arguments of shell calls. SetPendingList and
// EnableNext share g_frameState with the frame's Next command, which later works through the list
// recorded here.
LPCSTR DirWindowsPath() { return g_currentPath; }
void SetDirWindowsPath(LPCSTR path) { lstrcpyn(g_currentPath, path, sizeof g_currentPath); }

void EnableNext(BOOL enable) {
    // NoNextFile both clears the flag and greys the item, so the two stay in step.
    if (!enable) {
        NoNextFile();
        return;
    }
    g_frameState.nextFileAvailable = TRUE;
    if (HMENU menu = GetMenu(g_app.frame)) EnableMenuItem(menu, IDM_NEXT, MF_ENABLED);
}

void SetPendingList(HWND list, int count, int mode) {
    FrameState &s = g_frameState;
    // A count of zero or less clears the window and the count, whatever list was passed.
    s.pendingListWindow = count > 0 ? list : 0;
    s.pendingCount = (INT16)(count > 0 ? count : 0);
    // A new list starts at its first file; NextCommand advances this index.
    s.pendingIndex = 0;
    s.pendingMode = (INT16)(mode == 1 ? PENDING_VIEW : mode);
    // Next and the file items follow the count, so an empty list greys Next through NoNextFile.
    EnableNext(count > 0);
    EnableFileItems(count > 0);
}

void Launch(LPCSTR path) { LaunchFile(g_app.frame, path); }
void Edit(LPCSTR path) { EditorOpenFile(path); }
void AutoOpenAfterSearch() { AutoOpen(FALSE); }
void SearchModeChanged(BOOL on) { g_search.fileSearchRunning = on; }

}  // namespace

void InstallFileSearchHooks() {
    g_fileSearchEngineHooks.findInView = FindInView;
    g_fileSearchEngineHooks.pollAbort = PollAbort;
    g_fileSearchEngineHooks.dirWindowsPath = DirWindowsPath;
    g_fileSearchEngineHooks.setDirWindowsPath = SetDirWindowsPath;
    g_fileSearchEngineHooks.enableNext = EnableNext;
    g_fileSearchEngineHooks.launchFile = Launch;
    g_fileSearchEngineHooks.editFile = Edit;
    g_fileSearchEngineHooks.setPendingList = SetPendingList;
    g_fileSearchEngineHooks.autoOpen = AutoOpenAfterSearch;
    g_fileSearchEngineHooks.searchModeChanged = SearchModeChanged;
    InstallFileSearch();
}
