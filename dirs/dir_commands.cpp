// The directory window's side of the frame's commands.
#include "dirs/dir_commands.h"

#include <string>
#include <vector>

#include "dirs/dir_state.h"
#include "dirs/dirs.h"

namespace {

// The full paths of the selected files, copied (the action may change the list).
std::vector<std::string> SelectedFiles(HWND dirWindow) {
    // A window without a record, or a list with nothing selected, gives an empty vector, so
    // callers simply loop over no files.
    std::vector<std::string> out;
    DirWinData *d = DirData(dirWindow);
    if (!d) return out;
    // MakeDirCurrent must come first: the next call reads g_dir.path, which has to belong to this
    // window.
    MakeDirCurrent(dirWindow);
    if (BuildSelectionList(d->fileList, 0, g_dir.path) <= 0) return out;
    for (int i = 0; i < g_selectionList.count; ++i) out.push_back(g_selectionList.items[i].text);
    return out;
}

}  // namespace

HWND DirFileList(HWND dirWindow) {
    DirWinData *d = DirData(dirWindow);
    return d ? d->fileList : 0;
}

HWND DirTreeList(HWND dirWindow) {
    DirWinData *d = DirData(dirWindow);
    return d ? d->treeList : 0;
}

void DirDeselect(HWND dirWindow) {
    DirWinData *d = DirData(dirWindow);
    if (!d) return;
    // An index of -1 makes LB_SETSEL act on every line of the list, so one message clears the
    // whole selection.
    SendMessage(d->fileList, LB_SETSEL, FALSE, -1);
    MakeDirCurrent(dirWindow);
    g_dir.infoText[0] = 0;
    if (g_dirHooks.enableFileItems) g_dirHooks.enableFileItems(FALSE);
    InvalidateRect(dirWindow, nullptr, TRUE);
}

void DirLaunchSelected(HWND dirWindow) {
    // The loop runs over copied strings, so a hook may delete or reread lines of the list without
    // upsetting it.
    for (const std::string &p : SelectedFiles(dirWindow))
        if (g_dirHooks.launchFile) g_dirHooks.launchFile(p.c_str());
}

void DirEditSelected(HWND dirWindow) {
    for (const std::string &p : SelectedFiles(dirWindow))
        if (g_dirHooks.editFile) g_dirHooks.editFile(p.c_str());
}

void DirSearchDefaults(HWND dirWindow, LPSTR mask, int maskSize, LPSTR path, int pathSize) {
    // Both outputs are emptied before the record is looked up, so an unknown window leaves empty
    // strings. Either pointer may be null.
    if (mask) mask[0] = 0;
    if (path) path[0] = 0;
    DirWinData *d = DirData(dirWindow);
    if (!d) return;
    if (mask) lstrcpyn(mask, g_dir.filespec, maskSize);
    if (path) SelectedPath(d->tree, d->treeList, path, pathSize);
}
