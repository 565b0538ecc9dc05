// FIXME: the editor issue fills these in; until then no editor window can be opened.
#include "editor/editor_commands.h"

void EditorNew() {}
HWND EditorOpenFile(LPCSTR) { return 0; }
void EditorSave(HWND) {}
void EditorSaveAs(HWND) {}
void EditorSaveTextAs(HWND, LPCSTR) {}
int EditorTabWidth(HWND) { return 8; }
void EditorSetTabWidth(HWND, int) {}
void EditorFileName(HWND, LPSTR out, int size) {
    if (out && size > 0) out[0] = 0;
}
