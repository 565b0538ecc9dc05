// The frame's editor commands: New, Edit, Save, Save As, a text's Save As and the tab width.
#include "editor/editor_commands.h"

#include <algorithm>

#include "editor/editor_window.h"

// Hands the frame's commands to the window code: opening goes through OpenEditor and saving
// through SaveDocument, whose kind decides whether a name is asked for. EditorSave passes the
// window's own SLOT_KIND, so an unnamed document still gets the name dialog, while EditorSaveAs
// forces SAVE_NEW. The tab width is kept in SLOT_TABS.
void EditorNew() { OpenEditor(nullptr, TRUE); }

HWND EditorOpenFile(LPCSTR path) { return path && path[0] ? OpenEditor(path, FALSE) : 0; }

void EditorSave(HWND editor) {
    if (editor && IsWindow(editor))
        SaveDocument(editor, (int)GetWindowLong(editor, SLOT_KIND), nullptr, 0);
}

void EditorSaveAs(HWND editor) {
    if (editor && IsWindow(editor)) SaveDocument(editor, SAVE_NEW, nullptr, 0);
}

void EditorSaveTextAs(HWND owner, LPCSTR text) {
    (void)owner;
    SaveDocument(0, SAVE_TEXT, text, text ? (DWORD)lstrlen(text) : 0);
}

int EditorTabWidth(HWND editor) {
    int w = editor ? (int)GetWindowLong(editor, SLOT_TABS) : 0;
    return w > 0 ? w : 8;
}

void EditorSetTabWidth(HWND editor, int width) {
    HWND edit = editor ? (HWND)(uintptr_t)GetWindowLong(editor, SLOT_EDIT) : 0;
    if (!edit) return;
    width = std::max(1, width);
    HDC dc = GetDC(edit);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(edit, dc);
    int base = std::max<int>(1, LOWORD(GetDialogBaseUnits()) / 4);
    // The control counts stops in quarters of the dialog base width, hence the division: width 8,
    // characters 7 pixels wide and base units of 8 give 8 * 7 / 2 = 28.
    int stop = width * std::max<int>(1, tm.tmAveCharWidth) / base;
    SendMessage(edit, EM_SETTABSTOPS, 1, (LPARAM)&stop);
    SetWindowLong(editor, SLOT_TABS, width);
    InvalidateRect(edit, nullptr, TRUE);
}

void EditorFileName(HWND editor, LPSTR out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    if (editor && IsWindow(editor) && GetWindowLong(editor, SLOT_KIND) == SAVE_NAMED)
        EditorPath(editor, out, size);
}
