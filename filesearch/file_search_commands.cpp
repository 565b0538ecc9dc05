// FIXME: the file search issue fills these in (criteria, search engine, result windows and
// their selection list).
#include "filesearch/file_search_commands.h"

void StartFileSearch(HWND) {}
BOOL FileSearchContinues() { return FALSE; }
void ContinueFileSearch(HWND) {}
void ViewPendingFile(int) {}
void PendingFileName(int, LPSTR out, int size) {
    if (out && size > 0) out[0] = 0;
}
void ForgetPendingList() {}
void ResultCopy(HWND) {}
void ResultDeselect(HWND) {}
void ResultSaveAs(HWND) {}
void ResultDelete(HWND) {}
void ResultLaunchSelected(HWND) {}
void ResultEditSelected(HWND) {}
void RefreshResultWindows() {}
