// The editor windows' shared record and the steps their files share: the window's slots,
// the current editor, opening an editor and saving a document.
#pragma once

#include "windows.h"

#define EDITOR_CLASS "QuenEditClass"
#define EDITOR_CONTROL_ID 11

// The window extra bytes of an editor window: eight 32-bit slots.
enum EditorSlot {
    SLOT_EDIT = 0,        // the EDIT control
    SLOT_PATH = 4,        // global block with the file's full path
    SLOT_SEGMENT = 8,     // global block serving as the control's data segment
    SLOT_TEXTCOLOR = 12,  // EditTextColor
    SLOT_BACKCOLOR = 16,  // EditBackgndColor
    SLOT_BRUSH = 20,      // background brush
    SLOT_TABS = 24,       // tab width in characters
    SLOT_KIND = 28        // 1 a new, unnamed document; 0 a file with a name
};

// Kinds of document a save is asked for.
enum SaveKind { SAVE_NAMED = 0, SAVE_NEW = 1, SAVE_TEXT = 4 };

// The current editor window and its EDIT control (0 when no editor is current).
struct EditorState {
    HWND window;
    HWND edit;
};
extern EditorState g_editor;

// Opens an editor window on path, or on "UNTITLED.TXT" for a new document. The window, or 0.
HWND OpenEditor(LPCSTR path, BOOL newDocument);
// Saves an editor window (kinds 0 and 1) or a block of text (kind 4, editor 0 allowed as the
// owner's stand-in): 1 when written whole, 0 when cancelled or failed (text and modified flag
// kept).
int SaveDocument(HWND window, int kind, LPCSTR text, DWORD length);

// The hook of the common dialogs: the program's dialog colouring.
UINT COMMONDLGHOOK(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The path an editor window holds (empty for none).
void EditorPath(HWND window, LPSTR out, int size);
// Replaces the path an editor window holds.
void SetEditorPath(HWND window, LPCSTR path);
// What the editor remembers of its file on disk: the size and time read or last written, and
// whether its lines ended in LF alone (shown as CR LF, written back as LF).
struct EditorFileFacts {
    int64_t size;
    int64_t mtime;
    BOOL lfOnly;
    BOOL known;
};
EditorFileFacts *EditorFacts(HWND window);
