// Save As of a prepared text (kind 4: a result list's selected items): the name dialog
// SaveAsBox with its overwrite question, and the write. The text goes to a temporary file
// beside the target that is renamed over it once all is written, so a short write (a full
// disk) leaves the old file as it was and no partial one.
#include <cctype>
#include <cstring>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "filesearch/file_search_commands.h"

namespace {

char s_saveName[PATH_SIZE] = "";

BOOL SAVEASDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SetDlgItemText(dlg, 101, s_saveName);
            SendDlgItemMessage(dlg, 101, EM_SETSEL, 0, MAKELONG(0, -1));
            SetFocus(GetDlgItem(dlg, 101));
            return FALSE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                char name[PATH_SIZE];
                GetDlgItemText(dlg, 101, name, sizeof name);
                AnsiUpper(name);
                if (!name[0]) return TRUE;
                dos_stat_t st;
                if (dos_stat(name, &st) == 0 &&
                    MessageBox(dlg, "File Exists.\n\nOverwrite?", "File Save",
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
                    return TRUE;
                lstrcpyn(s_saveName, name, sizeof s_saveName);
                EndDialog(dlg, 1);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            break;
    }
    return FALSE;
}

// Writes length bytes of text to path through a temporary file beside it. TRUE when all of
// it was written and the file replaced; otherwise the target is untouched.
BOOL WriteBeside(HWND owner, LPCSTR path, const char *text, int64_t length) {
    char temp[PATH_SIZE + 8];
    lstrcpyn(temp, path, sizeof temp);
    char *cut = strrchr(temp, '\\');
    char *namePart = cut ? cut + 1 : temp;
    strcpy(namePart, "~QSAVE.TMP");
    HFILE f = _lcreat(temp, 0);
    if (f == HFILE_ERROR) {
        MessageBox(owner, "Could not open the file for writing.", nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    int64_t done = 0;
    while (done < length) {
        UINT piece = (UINT)(length - done > 65520 ? 65520 : length - done);
        UINT wrote = _lwrite(f, text + done, piece);
        if (wrote == (UINT)HFILE_ERROR || wrote < piece) break;
        done += piece;
    }
    _lclose(f);
    if (done < length) {
        _unlink(temp);
        MessageBox(owner, "Unsuccessful file write.", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // DOS renames never replace a file: the old one steps aside first and comes back when the
    // new one cannot take its place.
    char old[PATH_SIZE + 8];
    lstrcpyn(old, temp, sizeof old);
    strcpy(old + (namePart - temp), "~QSAVE.OLD");
    dos_stat_t st;
    bool existed = dos_stat(path, &st) == 0;
    if (existed) _unlink(old);
    if ((existed && _rename(path, old) != 0) || _rename(temp, path) != 0) {
        if (existed) _rename(old, path);
        _unlink(temp);
        MessageBox(owner, "Unsuccessful file write.", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (existed) _unlink(old);
    return TRUE;
}

}  // namespace

BOOL SaveDocument(HWND owner, int kind, HGLOBAL block, int64_t length) {
    if (kind != 4 || !block) {
        if (block) GlobalFree(block);
        return FALSE;
    }
    lstrcpyn(s_saveName, "untitled.txt", sizeof s_saveName);
    if (DialogBox(g_app.instance, "SaveAsBox", owner ? owner : g_app.frame, SAVEASDLG) != 1) {
        GlobalFree(block);
        return FALSE;
    }
    const char *text = (const char *)GlobalLock(block);
    BOOL ok = text && WriteBeside(owner, s_saveName, text, length);
    GlobalUnlock(block);
    GlobalFree(block);
    return ok;
}
