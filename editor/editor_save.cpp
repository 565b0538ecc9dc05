// Saving an editor's text or a prepared block of text: the name dialogs, the safe write (a
// hidden file beside the target, flushed, then renamed over it), the questions around it and
// what follows a complete write.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "app/settings.h"
#include "dirs/dirs.h"
#include "editor/editor_window.h"
#include "editor/text_form.h"
#include "viewer/viewer.h"

namespace {

constexpr UINT kPiece = 65520;  // the most one write hands over
char s_saveName[PATH_SIZE];     // SAVEASDLG's name in and out

void Complain(HWND owner, LPCSTR text) {
    MessageBox(owner ? owner : g_app.frame, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

BOOL FileExists(LPCSTR path) {
    dos_stat_t st;
    return dos_stat(path, &st) == 0;
}

// The common save dialog, its drive and folder set to the proposed name's first.
BOOL AskNameCommon(HWND owner, LPSTR name) {
    char filter[] = "All Files (*.*)%*.*%Text Files (*.TXT)%*.TXT%";
    for (char *p = filter; *p; ++p)
        if (*p == '%') *p = 0;
    char folder[PATH_SIZE];
    lstrcpyn(folder, name, sizeof folder);
    if (char *slash = strrchr(folder, '\\')) {
        slash[slash == folder + 2 ? 1 : 0] = 0;
        if (folder[1] == ':') _chdrive((folder[0] & ~0x20) - 'A' + 1);
        _chdir(folder);
    }
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = name;
    ofn.nMaxFile = PATH_SIZE;
    ofn.Flags = 2086;  // no read-only box, ask before overwriting, existing path, the hook
    ofn.lpfnHook = COMMONDLGHOOK;
    return g_app.pGetSaveFileName(&ofn);
}

}  // namespace

// The common dialogs' hook: coloured like the program's own dialogs, the rest left to them.
UINT COMMONDLGHOOK(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLOR) return (UINT)(uintptr_t)DialogControlColor(dlg, wParam, lParam);
    return 0;
}

BOOL SAVEASDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SetDlgItemText(dlg, 101, s_saveName);
            SendDlgItemMessage(dlg, 101, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
            SetFocus(GetDlgItem(dlg, 101));
            return FALSE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                char name[PATH_SIZE] = {};
                GetDlgItemText(dlg, 101, name, sizeof name);
                AnsiUpper(name);
                if (!name[0]) return TRUE;
                if (FileExists(name) && MessageBox(dlg, "File Exists.\n\nOverwrite?", "File Save",
                                                   MB_YESNO | MB_ICONQUESTION) != IDYES)
                    return TRUE;  // No keeps the dialog
                lstrcpy(s_saveName, name);
                EndDialog(dlg, 1);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE: EndDialog(dlg, 0); return TRUE;
    }
    return FALSE;
}

namespace {

BOOL AskName(HWND owner, LPSTR name) {
    if (g_app.commDlgLibrary && g_app.pGetSaveFileName) return AskNameCommon(owner, name);
    lstrcpyn(s_saveName, name, sizeof s_saveName);
    int r = DialogBox(g_app.instance, "SaveAsBox", owner ? owner : g_app.frame, (DLGPROC)SAVEASDLG);
    if (r != 1) return FALSE;
    lstrcpyn(name, s_saveName, PATH_SIZE);
    return TRUE;
}

// A file saved over since this editor read it: ask before losing that change.
BOOL ChangedOnDiskOk(HWND w, LPCSTR path) {
    EditorFileFacts *f = w ? EditorFacts(w) : nullptr;
    if (!f || !f->known) return TRUE;
    HFILE h = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR) return TRUE;
    int64_t size = _lfilelength(h), time = _lfiletime(h);
    _lclose(h);
    if (size == f->size && time == f->mtime) return TRUE;
    char text[PATH_SIZE + 64];
    wsprintf(text, "File %s\nhas changed on disk.\n\nOverwrite it?", path);
    return MessageBox(w, text, "QUEN Editor", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Writes bytes in place of path; 1 whole, 0 not opened, -1 write failed (path intact).
int WriteReplacing(LPCSTR path, const std::string &bytes, EditorFileFacts *facts) {
    HFILE f = _lcreat_replace(path);
    if (f == HFILE_ERROR) return 0;
    size_t done = 0;
    while (done < bytes.size()) {
        UINT piece = (UINT)std::min<size_t>(kPiece, bytes.size() - done);
        UINT n = _lwrite(f, bytes.data() + done, piece);
        if (n == (UINT)-1) break;
        done += n;
        if (n < piece) break;
    }
    bool ok = done == bytes.size() && _lcommit(f);
    if (ok && facts) {
        facts->size = (int64_t)bytes.size();
    }
    if (_lclose_replace(f, ok) != 0) ok = false;
    if (!ok) return -1;
    if (facts) {
        HFILE h = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
        if (h != HFILE_ERROR) {
            facts->mtime = _lfiletime(h);
            _lclose(h);
        }
        facts->known = TRUE;
    }
    return 1;
}

// The old Windows INI cache: reading and writing profiles makes it drop the saved file.
void ActivateIni(HWND owner, LPCSTR path) {
    char lower[PATH_SIZE];
    lstrcpyn(lower, path, sizeof lower);
    AnsiLower(lower);
    if (!strstr(lower, ".ini")) return;
    if (MessageBox(owner, "Make sure the old version of this INI file is not in the INI cache?",
                   "Activate INI?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ReadCursor(path[0]);
    char buf[32];
    GetProfileString("windows", "borderwidth", "", buf, sizeof buf);
    const char *section = "QUEN for Windows";
    if (!GetPrivateProfileString(section, "Tabs", "", buf, sizeof buf, QUEN_INI)) {
        WritePrivateProfileString(section, "Dummy", "You may delete this line", QUEN_INI);
        GetPrivateProfileString(section, "Tabs", "", buf, sizeof buf, QUEN_INI);
        WritePrivateProfileString(section, "Dummy", nullptr, QUEN_INI);
    }
    RestoreCursor();
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
}

}  // namespace

int SaveDocument(HWND w, int kind, LPCSTR text, DWORD length) {
    char name[PATH_SIZE];
    if (kind == SAVE_TEXT)
        lstrcpy(name, "untitled.txt");
    else
        EditorPath(w, name, sizeof name);
    HWND owner = w ? w : g_app.frame;
    if (kind != SAVE_NAMED && !AskName(owner, name)) return 0;

    std::string bytes;
    EditorFileFacts *facts = kind == SAVE_TEXT ? nullptr : EditorFacts(w);
    HWND edit = kind == SAVE_TEXT ? 0 : (HWND)(uintptr_t)GetWindowLong(w, SLOT_EDIT);
    if (kind == SAVE_TEXT) {
        bytes.assign(text ? text : "", text ? length : 0);
    } else {
        if (!edit) return 0;
        int len = GetWindowTextLength(edit);
        bytes.assign((size_t)len + 1, 0);
        GetWindowText(edit, bytes.data(), len + 1);
        bytes.resize((size_t)len);
        if (facts && facts->lfOnly) bytes = CrLfToLf(bytes);
    }
    // Saving under the name read: ask when someone else wrote the file meanwhile.
    char current[PATH_SIZE];
    if (kind != SAVE_TEXT) EditorPath(w, current, sizeof current);
    if (kind != SAVE_TEXT && lstrcmpi(current, name) == 0 && !ChangedOnDiskOk(w, name)) return 0;

    ReadCursor(name[0]);
    EditorFileFacts written = facts ? *facts : EditorFileFacts{};
    int r = WriteReplacing(name, bytes, facts ? &written : nullptr);
    RestoreCursor();
    if (r == 0) {
        Complain(owner, "Could not open the file for writing.");
        return 0;
    }
    if (r < 0) {
        Complain(owner, "Unsuccessful file write.");
        return 0;
    }
    if (facts) *facts = written;
    if (kind == SAVE_NEW) {
        SetEditorPath(w, name);
        SetWindowText(w, name);
    }
    if (edit) {
        SendMessage(edit, EM_SETMODIFY, FALSE, 0);
        SetWindowLong(w, SLOT_KIND, SAVE_NAMED);
    }
    if (!g_app.win31) ActivateIni(owner, name);
    RereadFolderOf(name);
    return 1;
}
