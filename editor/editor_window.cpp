// Editor windows: MDI children of QuenEditClass holding one small text file in a multi-line
// EDIT control whose text lives in a local heap of the window's own.
//
// [SECTION] Slots and the current editor
// [SECTION] Opening: the text test, the window, the control, the read
// [SECTION] The window procedure
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/settings.h"
#include "app/shell_hooks.h"
#include "dirs/dirs.h"
#include "editor/editor_window.h"
#include "editor/text_form.h"
#include "viewer/viewer.h"

// Opens, runs and tears down the editor windows. OpenEditor tests the file, leaves its name in
// s_pending and sends WM_MDICREATE; the window procedure then runs OnCreate, which reads the file
// and builds the control before that send returns. Only afterwards does OpenEditor store the kind
// and path. Per-window state sits in the window's slots and in s_facts, and g_editor names the
// current editor. Closing asks about unsaved text first, and destruction releases what the slots
// hold.
EditorState g_editor;

namespace {

constexpr DWORD kMaxEditorFile = 65535;  // the EDIT control's most
std::map<HWND, EditorFileFacts> s_facts;

// The file an editor is being created for (the create message reads it).
struct PendingOpen {
    // Points into OpenEditor's local name buffer, so it is valid only while WM_MDICREATE is being
    // sent; null means no open is under way.
    const char *path;
    BOOL newDocument;
    BOOL failed;
};
PendingOpen s_pending;

void Complain(HWND owner, LPCSTR text) {
    MessageBox(owner ? owner : g_app.frame, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

HWND Slot(HWND w, int slot) { return (HWND)(uintptr_t)GetWindowLong(w, slot); }

}  // namespace

// ---- [SECTION] Slots and the current editor ------------------------------------------------

void EditorPath(HWND w, LPSTR out, int size) {
    if (!out || size <= 0) return;
    // Emptied first, so a window with no path block, or one whose block cannot be locked, gives an
    // empty name; OnSize and MayClose test for that.
    out[0] = 0;
    HGLOBAL h = (HGLOBAL)(uintptr_t)GetWindowLong(w, SLOT_PATH);
    if (!h) return;
    if (const char *p = (const char *)GlobalLock(h)) {
        lstrcpyn(out, p, size);
        GlobalUnlock(h);
    }
}

void SetEditorPath(HWND w, LPCSTR path) {
    HGLOBAL old = (HGLOBAL)(uintptr_t)GetWindowLong(w, SLOT_PATH);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)lstrlen(path) + 1);
    // When no memory is left the window keeps its old path; the old block is freed only after the
    // slot holds the new one.
    if (!h) return;
    if (char *p = (char *)GlobalLock(h)) {
        lstrcpy(p, path);
        GlobalUnlock(h);
    }
    SetWindowLong(w, SLOT_PATH, (LONG)(uintptr_t)h);
    if (old) GlobalFree(old);
}

// The lookup adds a zeroed record for a window that has none, so the result is not null, and known
// is FALSE until a read or a write fills it. The pointer holds until the window's entry is erased.
EditorFileFacts *EditorFacts(HWND w) { return &s_facts[w]; }

namespace {

// ---- [SECTION] Opening: the text test, the window, the control, the read --------------------

// Reads a whole file of at most the control's size; FALSE with the message shown.
BOOL ReadEditorFile(HWND owner, LPCSTR path, std::string &bytes, EditorFileFacts &facts) {
    ReadCursor(path[0]);
    HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR) {
        RestoreCursor();
        Complain(owner, "Could not open the file.");
        return FALSE;
    }
    int64_t length = _lfilelength(f);
    facts.mtime = _lfiletime(f);
    // A file of 65535 bytes passes and one of 65536 is refused. The check comes before the casts
    // to UINT, so the length cannot be cut short by them.
    if (length < 0 || length > (int64_t)kMaxEditorFile) {
        _lclose(f);
        RestoreCursor();
        Complain(owner, "File is too big.");
        return FALSE;
    }
    bytes.assign((size_t)length, 0);
    // An empty file skips the read and counts as complete, 0 of 0 bytes. A failed read gives
    // (UINT)-1, which no accepted length can equal.
    UINT got = length ? _lread(f, bytes.data(), (UINT)length) : 0;
    _lclose(f);
    RestoreCursor();
    if (got != (UINT)length) {
        Complain(owner, "Error reading file.");
        return FALSE;
    }
    facts.size = length;
    facts.known = TRUE;
    return TRUE;
}

// The text test before any window opens: nothing but text, and no NUL (the control would stop
// at it and a save would cut the file there).
BOOL FileMayBeEdited(LPCSTR path) {
    HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR) return TRUE;  // the create step reports it
    int64_t length = _lfilelength(f);
    // At most 65536 bytes are tested, one more than an editor takes. A longer file is judged by
    // its start here, and ReadEditorFile refuses it for its size.
    std::string head((size_t)std::clamp<int64_t>(length, 0, kMaxEditorFile + 1), 0);
    UINT got = head.empty() ? 0 : _lread(f, head.data(), (UINT)head.size());
    _lclose(f);
    // A read error passes as text, as a failed open does, so that the user gets the read's own
    // message and not the one about text files.
    if (got == (UINT)-1) return TRUE;
    head.resize(got);
    return TestText(head) == TextVerdict::Text;
}

int TabWidthFor(LPCSTR path) {
    const char *dot = strrchr(path, '.');
    const char *slash = strrchr(path, '\\');
    FileTypeInfo type{};
    // The dot must come after the last backslash: in C:\A.B\README it belongs to the folder, so
    // the file has no extension and gets the general width from the settings.
    if (dot && (!slash || dot > slash) && FindFileType(dot + 1, &type))
        return std::max<int>(1, type.tab);
    return std::max<int>(1, g_settings.Tabs);
}

// Measures with the edit font selected, since a fresh DC holds the system font. A single stop
// value repeats across the line. With width 4, an average character of 7 pixels and base units of
// 8, base is 2 and stop is 4 * 7 / 2 = 14 units, which is 28 pixels or four characters.
void SetTabStop(HWND w, HWND edit, int width) {
    HDC dc = GetDC(edit);
    HFONT old =
        g_settings.EditFont.handle ? (HFONT)SelectObject(dc, g_settings.EditFont.handle) : 0;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(edit, dc);
    int base = std::max<int>(1, LOWORD(GetDialogBaseUnits()) / 4);
    int stop = width * std::max<int>(1, tm.tmAveCharWidth) / base;
    SendMessage(edit, EM_SETTABSTOPS, 1, (LPARAM)&stop);
    SetWindowLong(w, SLOT_TABS, width);
}

// Insets the text by 4 pixels at the left and a twentieth of an inch at the top, 4 pixels at 96
// per inch. OnSize calls it again because resizing the control resets its formatting rectangle.
void SetFormatRect(HWND edit) {
    RECT rc;
    GetClientRect(edit, &rc);
    HDC dc = GetDC(edit);
    int top = GetDeviceCaps(dc, LOGPIXELSY) / 20;
    ReleaseDC(edit, dc);
    rc.left += 4;
    rc.top += top;
    SendMessage(edit, EM_SETRECT, 0, (LPARAM)&rc);
}

LRESULT OnCreate(HWND w) {
    PendingOpen &p = s_pending;
    EditorFileFacts facts{};
    std::string bytes;
    // A result of -1 makes the creation fail. The message has been shown by then, so OpenEditor
    // just returns 0.
    if (!p.newDocument && !ReadEditorFile(w, p.path, bytes, facts)) return -1;
    HGLOBAL segment = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 1024);
    // The last argument is the heap's end offset within the 1024-byte block. On failure the block
    // is freed here, because its slot is not set yet and the WM_CREATE cleanup could not find it.
    if (!segment || !LocalInit(segment, 0, 1024 - 16)) {
        if (segment) GlobalFree(segment);
        Complain(w, "Not enough free memory.");
        return -1;
    }
    GlobalUnlock(segment);
    // Stored before the control is created, so that any later failure lets WM_CREATE find the
    // block and free it.
    SetWindowLong(w, SLOT_SEGMENT, (LONG)(uintptr_t)segment);
    RECT rc;
    GetClientRect(w, &rc);
    // Passing the block where the instance handle goes is what makes the control take its text
    // memory from that heap.
    HWND edit = CreateWindow("edit", "",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                 ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                             0, 0, rc.right, rc.bottom, w, (HMENU)EDITOR_CONTROL_ID,
                             (HINSTANCE)segment, nullptr);
    if (!edit) {
        Complain(w, "Could not create edit window");
        return -1;
    }
    SetWindowLong(w, SLOT_EDIT, (LONG)(uintptr_t)edit);
    SetWindowLong(w, SLOT_TEXTCOLOR, (LONG)g_settings.EditTextColor);
    SetWindowLong(w, SLOT_BACKCOLOR, (LONG)g_settings.EditBackgndColor);
    SetWindowLong(w, SLOT_BRUSH, (LONG)(uintptr_t)CreateSolidBrush(g_settings.EditBackgndColor));
    if (g_settings.EditFont.handle) {
        SendMessage(edit, WM_SETFONT, (WPARAM)g_settings.EditFont.handle, 0);
        SendMessage(w, WM_SETFONT, (WPARAM)g_settings.EditFont.handle, 0);
    }
    // Zero asks for the largest limit the control allows in place of its default.
    SendMessage(edit, EM_LIMITTEXT, 0, 0);
    SetFormatRect(edit);
    if (!p.newDocument) {
        // Lines ending in LF alone show line by line when their CR LF form still fits.
        if (LinesEndInLfOnly(bytes)) {
            std::string crlf = LfToCrLf(bytes);
            // Each LF grows by one byte: 65000 bytes with 500 lines become 65500 and are
            // converted, but with 600 lines they would be 65600, so the text stays as read. lfOnly
            // is then FALSE and a save does not strip any CR.
            if (crlf.size() <= kMaxEditorFile) {
                bytes.swap(crlf);
                facts.lfOnly = TRUE;
            }
        }
        SetWindowText(edit, bytes.c_str());
        // Makes sure the control took the whole text; with a shortened one, a later save would cut
        // the file.
        if ((size_t)GetWindowTextLength(edit) != bytes.size()) {
            Complain(w, "File is too big.");
            return -1;
        }
        SendMessage(edit, EM_SETMODIFY, FALSE, 0);
        // Without this, an undo could reach back past the loading of the file.
        SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    }
    // Kept only once loading has succeeded. The size is the one on disk, not that of the converted
    // text, so it can be compared with the file again before a save.
    s_facts[w] = facts;
    SetTabStop(w, edit, p.newDocument ? std::max<int>(1, g_settings.Tabs) : TabWidthFor(p.path));
    SendMessage(edit, EM_LIMITTEXT, 0, 0);
    AddWindowKind(w, g_app.bitmaps[BMP_MENUEDIT]);
    return 0;
}

void TileIfAuto() {
    if (g_settings.NextFile.tile && g_app.mdiClient) SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
}

}  // namespace

HWND OpenEditor(LPCSTR path, BOOL newDocument) {
    char name[PATH_SIZE];
    lstrcpyn(name, newDocument || !path ? "UNTITLED.TXT" : path, sizeof name);
    if (!newDocument) {
        // The view's state is saved before the text test, and put back if the file is refused.
        if (g_view.current && IsWindow(g_view.current)) SaveViewState(g_view.current);
        AnsiUpper(name);
        if (!FileMayBeEdited(name)) {
            Complain(GetFocus(), "Only text files may be edited");
            if (g_view.current && IsWindow(g_view.current)) RestoreViewState(g_view.current, TRUE);
            return 0;
        }
    }
    ShellApplyCurrentFileRule(0);
    // Must be set before the send, as WM_CREATE is handled inside it.
    s_pending = {name, newDocument, FALSE};
    MDICREATESTRUCT mcs{};
    mcs.szClass = EDITOR_CLASS;
    mcs.szTitle = name;
    mcs.hOwner = g_app.instance;
    mcs.x = mcs.y = mcs.cx = mcs.cy = (int)CW_USEDEFAULT;
    HWND w = g_app.mdiClient
                 ? (HWND)(uintptr_t)SendMessage(g_app.mdiClient, WM_MDICREATE, 0, (LPARAM)&mcs)
                 : 0;
    // Cleared at once, since name goes out of scope with this call; a WM_CREATE without a pending
    // path is refused.
    s_pending = {};
    if (!w) return 0;
    HWND edit = Slot(w, SLOT_EDIT);
    if (!edit || !IsWindow(edit)) {
        DestroyWindow(w);
        return 0;
    }
    // Set after creation, so a WM_SIZE during it finds no path and leaves the title alone.
    SetWindowLong(w, SLOT_KIND, newDocument ? SAVE_NEW : SAVE_NAMED);
    SetEditorPath(w, name);
    AddDocWindow(w);
    SetFocus(edit);
    TileIfAuto();
    return w;
}

namespace {

// ---- [SECTION] The window procedure ------------------------------------------------------------

void OnSetFocus(HWND w) {
    if (g_app.barCombo) EnableWindow(g_app.barCombo, TRUE);
    g_editor.window = w;
    g_editor.edit = Slot(w, SLOT_EDIT);
    ShellUpdateMenuState(w);
    if (g_editor.edit) SetFocus(g_editor.edit);
}

// The close question; FALSE keeps the window (Cancel, or a save that did not happen).
BOOL MayClose(HWND w) {
    HWND edit = Slot(w, SLOT_EDIT);
    // A window without a control, or with unmodified text, closes without a question.
    if (!edit || !SendMessage(edit, EM_GETMODIFY, 0, 0)) return TRUE;
    char path[PATH_SIZE], text[PATH_SIZE + 64];
    EditorPath(w, path, sizeof path);
    if (path[0])
        wsprintf(text, "File %s\nhas been modified.\n\nSave it?", path);
    else
        lstrcpy(text, "File has been modified.\n\nSave it?");
    int answer = MessageBox(w, text, "QUEN Editor", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return FALSE;
    if (answer == IDNO) return TRUE;
    return SaveDocument(w, (int)GetWindowLong(w, SLOT_KIND), nullptr, 0) == 1;
}

void OnSize(HWND w, WPARAM type) {
    HWND edit = Slot(w, SLOT_EDIT);
    if (!edit) return;
    RECT rc;
    GetClientRect(w, &rc);
    MoveWindow(edit, 0, 0, rc.right, rc.bottom, TRUE);
    SetFormatRect(edit);
    char path[PATH_SIZE];
    EditorPath(w, path, sizeof path);
    if (!path[0]) return;
    if (type == SIZE_MINIMIZED) {
        // Minimised, the title is the bare name, NOTE.TXT for C:\DOCS\NOTE.TXT; any other size
        // brings the full path back.
        const char *name = strrchr(path, '\\');
        SetWindowText(w, name ? name + 1 : path);
    } else {
        SetWindowText(w, path);
    }
}

void OnDestroy(HWND w) {
    // Cleared only if this window is the current one, so closing another editor leaves the current
    // one in place.
    if (g_editor.window == w) g_editor = {};
    RemoveDocWindow(w);
    RemoveWindowKind(w);
    HGLOBAL path = (HGLOBAL)(uintptr_t)GetWindowLong(w, SLOT_PATH);
    if (path) GlobalFree(path);
    SetWindowLong(w, SLOT_PATH, 0);
    HBRUSH brush = (HBRUSH)(uintptr_t)GetWindowLong(w, SLOT_BRUSH);
    if (brush) DeleteObject(brush);
    SetWindowLong(w, SLOT_BRUSH, 0);
    s_facts.erase(w);
}

}  // namespace

LRESULT QUENEDITWNDPROC(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            if (!s_pending.path) return -1;
            LRESULT r = OnCreate(w);
            if (r < 0) {
                // The half-made window's control and segment go with it.
                HGLOBAL seg = (HGLOBAL)(uintptr_t)GetWindowLong(w, SLOT_SEGMENT);
                // The control goes before its segment, because its text lives there.
                if (HWND edit = Slot(w, SLOT_EDIT)) DestroyWindow(edit);
                SetWindowLong(w, SLOT_EDIT, 0);
                if (seg) GlobalFree(seg);
                SetWindowLong(w, SLOT_SEGMENT, 0);
                s_facts.erase(w);
            }
            return r;
        }
        case WM_SETFOCUS: OnSetFocus(w); return 0;
        case WM_PARENTNOTIFY:
            // A click inside the control does not reach this window as a mouse message; this
            // notice is how the window learns of it and becomes the current editor.
            if (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN) {
                g_editor.window = w;
                g_editor.edit = Slot(w, SLOT_EDIT);
                ShellUpdateMenuState(w);
            }
            break;
        // The default procedure must see WM_SIZE too, as MDI relies on it when children are
        // maximised or restored.
        case WM_SIZE: OnSize(w, wParam); break;
        case WM_CLOSE:
            if (!MayClose(w)) return 0;
            break;
        case WM_CTLCOLOR:
            // The low word of lParam is the control's handle; the brush returned paints behind its
            // text.
            if ((HWND)(uintptr_t)LOWORD(lParam) == Slot(w, SLOT_EDIT)) {
                HDC dc = (HDC)wParam;
                SetBkColor(dc, (COLORREF)GetWindowLong(w, SLOT_BACKCOLOR));
                SetTextColor(dc, (COLORREF)GetWindowLong(w, SLOT_TEXTCOLOR));
                return (LRESULT)(uintptr_t)GetWindowLong(w, SLOT_BRUSH);
            }
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == EDITOR_CONTROL_ID && HIWORD(lParam) == EN_ERRSPACE) {
                Complain(w, "No more edit memory.\nThe file has grown too large.");
                return 0;
            }
            if (LOWORD(wParam) == 31) {  // undoes a maximise while the frame closes this window
                ShowWindow(w, SW_MINIMIZE);
                return 0;
            }
            break;
        case WM_DESTROY: {
            OnDestroy(w);
            // The segment is still in use here: a parent gets WM_DESTROY before its children are
            // destroyed. So it is not freed, and its handle is posted to the frame, to be handled
            // when the queue is next read.
            HGLOBAL seg = (HGLOBAL)(uintptr_t)GetWindowLong(w, SLOT_SEGMENT);
            LRESULT r = DefMDIChildProc(w, msg, wParam, lParam);
            if (seg) {
                GlobalUnlock(seg);
                PostMessage(g_app.frame, WM_USER + 17, (WPARAM)(uintptr_t)seg, 0);
            }
            SetWindowLong(w, SLOT_SEGMENT, 0);
            // Comes after OnDestroy, which has already called RemoveDocWindow for this window.
            if (DocWindowCount() == 0 && g_viewHooks.menuStateReset) g_viewHooks.menuStateReset();
            return r;
        }
    }
    return DefMDIChildProc(w, msg, wParam, lParam);
}
