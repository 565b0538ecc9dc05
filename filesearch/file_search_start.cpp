// The Search command: the criteria dialog, then either a search-result window or the progress
// dialog SrchBox that opens each accepted file in a view; Next continues from SearchState.
#include <cstring>

#include "app/dialog_color.h"
#include "app/find_pattern.h"
#include "app/settings.h"
#include "filesearch/criteria_dialogs.h"
#include "filesearch/file_search_commands.h"
#include "filesearch/file_search_engine.h"
#include "filesearch/result_window.h"
#include "filesearch/search_criteria.h"
#include "viewer/viewer.h"

namespace {

BOOL s_continues = FALSE;  // Next runs SrchBox again

void EndSearchMode() {
    SetSearchMode(FALSE);
    g_fileSearch.allDisks = FALSE;
    s_continues = FALSE;
    if (g_fileSearchEngineHooks.enableNext) g_fileSearchEngineHooks.enableNext(FALSE);
}

void ReportPassedOver(HWND owner) {
    if (!g_fileSearch.foldersPassedOver) return;
    char text[96];
    wsprintf(text, "%d folders could not be searched.", g_fileSearch.foldersPassedOver);
    g_fileSearch.foldersPassedOver = 0;
    MessageBox(owner, text, "Search Results", MB_OK | MB_ICONINFORMATION);
}

// The search-side outcomes of opening the next file.
void RunSearchStep(HWND dlg) {
    HWND previous = g_view.current && IsWindow(g_view.current) ? g_view.current : 0;
    int opened = OpenViewWindow(g_criteria.maskText, dlg, TRUE);
    if (opened == 1) {
        s_continues = g_fileSearch.stage != 0;
        return;  // the view's creation ended the dialog
    }
    if (opened == -2 || opened == -3) {
        s_continues = TRUE;
        if (IsWindow(dlg)) EndDialog(dlg, IDCANCEL);
        return;
    }
    // -1: the search is over.
    HWND owner = IsWindow(dlg) ? dlg : g_app.frame;
    if (!g_fileSearch.stopped)
        MessageBox(owner, "No more matching files.", "Search Results", MB_OK | MB_ICONINFORMATION);
    ReportPassedOver(owner);
    if (IsWindow(dlg)) EndDialog(dlg, IDCANCEL);
    // The previously active view gets its file back, if it still exists.
    if (previous && IsWindow(previous)) RestoreViewState(previous, TRUE);
    EndSearchMode();
    // Next is grayed by now, so with no document window left this posts Open.
    if (g_fileSearchEngineHooks.autoOpen) g_fileSearchEngineHooks.autoOpen();
}

BOOL s_posted = FALSE;

}  // namespace

BOOL SRCHFILEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            g_fileSearch.progressDialog = dlg;
            char dir[PATH_SIZE] = "";
            LPCSTR windows = g_fileSearchEngineHooks.dirWindowsPath
                                 ? g_fileSearchEngineHooks.dirWindowsPath()
                                 : "";
            if (g_fileSearch.currentDir[0] && g_fileSearch.stage)
                lstrcpyn(dir, g_fileSearch.currentDir, sizeof dir);
            else if (windows && windows[0])
                lstrcpyn(dir, windows, sizeof dir);
            else
                _getcwd(dir, sizeof dir);
            SetDlgItemText(dlg, 402, dir);
            s_posted = FALSE;
            return TRUE;
        }
        case WM_PAINT:
            // The search starts once the dialog is visible.
            if (!s_posted) {
                s_posted = TRUE;
                PostMessage(dlg, WM_COMMAND, IDOK, 0);
            }
            return FALSE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                RunSearchStep(dlg);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            break;
        case WM_DESTROY: g_fileSearch.progressDialog = 0; break;
    }
    return FALSE;
}

static void RunProgressDialog(HWND owner) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    DialogBox(g_app.instance, "SrchBox", owner ? owner : g_app.frame, SRCHFILEDLG);
    SetCursor(old);
}

void StartFileSearch(HWND owner) { StartFileSearchAsk(owner, TRUE); }

void StartFileSearchAsk(HWND owner, BOOL askCriteria) {
    int choice = askCriteria ? RunCriteriaDialog(owner) : -1;
    if (choice == 0) return;
    // A carry-over into another list window goes on with the same search.
    if (askCriteria || !g_results.continueInNewWindow) ClearFileSearch();
    if (choice == -1) {
        if (!g_results.continueInNewWindow) g_fileSearch.foldersPassedOver = 0;
        if (g_criteria.maskText[0]) CreateResultWindow(g_criteria.maskText);
        return;
    }
    SetSearchMode(TRUE);
    g_fileSearch.listMode = FALSE;
    g_fileSearch.allDisks = g_settings.SearchDisks[0] != SEARCH_DISKS_END;
    g_fileSearch.foldersPassedOver = 0;
    RunProgressDialog(owner);
}

BOOL FileSearchContinues() { return g_fileSearch.searchMode && s_continues; }

void ContinueFileSearch(HWND frame) {
    if (!g_fileSearch.searchMode) return;
    RunProgressDialog(frame);
}

// The locating step of every open.
static int LocateFile(HWND owner, LPCSTR mask, BOOL useCurrentDir) {
    if (g_fileSearch.searchMode && !g_fileSearch.listMode) useCurrentDir = g_criteria.startDirTyped;
    return SearchNextFile(owner, mask, useCurrentDir);
}

static BOOL SearchRunning() { return g_fileSearch.searchMode; }

void InstallFileSearch() {
    g_fileSearchHooks.findNextFile = LocateFile;
    g_fileSearchHooks.searchRunning = SearchRunning;
}
