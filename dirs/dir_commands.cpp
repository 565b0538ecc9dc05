// FIXME: the directory window issue fills these in; until then directory windows do not exist
// and nothing here is reached with a real directory window.
#include "dirs/dir_commands.h"

HWND DirFileList(HWND) { return 0; }
HWND DirTreeList(HWND) { return 0; }
void DirDeselect(HWND) {}
void DirDelete(HWND, HWND) {}
void DeleteDocumentFile(HWND, int, HWND) {}
void DirLaunchSelected(HWND) {}
void DirEditSelected(HWND) {}
void DirSearchDefaults(HWND, LPSTR mask, int, LPSTR path, int) {
    if (mask) mask[0] = 0;
    if (path) path[0] = 0;
}
