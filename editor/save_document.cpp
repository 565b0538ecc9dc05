// Save As of a prepared block of text: the name is asked for, the text is written into a
// new file beside the target and renamed over it only after a complete write.
#include "editor/save_document.h"

#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/dialog_color.h"

char g_saveAsName[170];

namespace {

constexpr UINT kWritePiece = 65520;

void Warn(HWND owner, LPCSTR text) { MessageBox(owner, text, nullptr, MB_OK | MB_ICONEXCLAMATION); }

BOOL Exists(LPCSTR path) {
    dos_stat_t st;
    return dos_stat(path, &st) == 0;
}

// The name of the new file beside path: its folder and "QUENSAVE.$$$" (an 8.3 name).
void BesideName(LPCSTR path, LPSTR out, int size) {
    lstrcpyn(out, path, size);
    char *cut = strrchr(out, '\\');
    if (!cut) cut = strchr(out, ':');
    if (cut)
        ++cut;
    else
        cut = out;
    *cut = 0;
    lstrcpyn(cut, "QUENSAVE.$$$", size - (int)(cut - out));
}

}  // namespace

int WriteFileReplacing(LPCSTR path, const char *bytes, DWORD count) {
    char temp[200];
    BesideName(path, temp, sizeof temp);
    HFILE f = _lcreat(temp, 0);
    if (f == HFILE_ERROR) return 0;
    DWORD done = 0;
    while (done < count) {
        UINT piece = count - done > kWritePiece ? kWritePiece : (UINT)(count - done);
        UINT wrote = _lwrite(f, bytes + done, piece);
        if (wrote != piece) break;
        done += wrote;
    }
    _lclose(f);
    if (done < count) {
        _unlink(temp);
        return -1;
    }
    int r = Exists(path) ? _rename_replace(temp, path) : _rename(temp, path);
    if (r != 0) {
        _unlink(temp);
        return 0;
    }
    return 1;
}

BOOL SAVEASDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            HWND edit = GetDlgItem(dlg, IDC_SAVEAS_NAME);
            SendMessage(edit, EM_LIMITTEXT, sizeof g_saveAsName - 1, 0);
            SetDlgItemText(dlg, IDC_SAVEAS_NAME, g_saveAsName);
            SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
            SetFocus(edit);
            return FALSE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    char name[sizeof g_saveAsName] = "";
                    GetDlgItemText(dlg, IDC_SAVEAS_NAME, name, sizeof name);
                    AnsiUpper(name);
                    if (!name[0]) return TRUE;
                    if (Exists(name) && MessageBox(dlg, "File Exists.\n\nOverwrite?", "File Save",
                                                   MB_YESNO | MB_ICONQUESTION) != IDYES)
                        return TRUE;
                    lstrcpy(g_saveAsName, name);
                    EndDialog(dlg, 1);
                    return TRUE;
                }
                case IDCANCEL: EndDialog(dlg, 0); return TRUE;
            }
            break;
    }
    (void)lParam;
    return FALSE;
}

int SaveBlockAs(HWND owner, HGLOBAL block, DWORD length) {
    if (!block) return 0;
    lstrcpy(g_saveAsName, "untitled.txt");
    int r = DialogBox(g_app.instance, "SaveAsBox", owner ? owner : g_app.frame, (DLGPROC)SAVEASDLG);
    if (r != 1) {
        GlobalFree(block);
        return 0;
    }
    const char *bytes = (const char *)GlobalLock(block);
    int written = bytes ? WriteFileReplacing(g_saveAsName, bytes, length) : 0;
    if (bytes) GlobalUnlock(block);
    GlobalFree(block);
    if (written == 0) {
        Warn(owner, "Could not open the file for writing.");
        return 0;
    }
    if (written < 0) {
        Warn(owner, "Unsuccessful file write.");
        return 0;
    }
    return 1;
}
