// The Match dialog that offers each found file, and the search's open-error messages.
#include <cstring>

#include "app/dialog_color.h"
#include "filesearch/file_search_engine.h"
#include "filesearch/search_criteria.h"

namespace {

// Asks the user about each found file and words the messages for files that will not open.
// AskMatch copies the path into s_matchPath, where MATCHDLG picks it up, runs the dialog modally
// and returns the button's answer. In list mode no dialog appears and the answer is yes at once.
// DosErrorText and ShowOpenError stand apart from the dialog.
char s_matchPath[PATH_SIZE] = "";

struct ErrorText {
    unsigned code;
    const char *text;
};
const ErrorText s_errorTexts[] = {
    {DOSERR_FILE_NOT_FOUND, "File not found"},   {DOSERR_PATH_NOT_FOUND, "Path not found"},
    {DOSERR_ACCESS_DENIED, "Access denied"},     {DOSERR_INVALID_DRIVE, "Invalid drive"},
    {DOSERR_DRIVE_NOT_READY, "Drive not ready"}, {DOSERR_SHARING_VIOLATION, "Sharing violation"},
};

}  // namespace

// A code that the table lacks is shown by its number. Either text is cut to size bytes, the
// closing zero included.
void DosErrorText(unsigned code, LPSTR out, int size) {
    for (const ErrorText &e : s_errorTexts)
        if (e.code == code) {
            lstrcpyn(out, e.text, size);
            return;
        }
    char text[40];
    wsprintf(text, "Error %d occurred", (int)code);
    lstrcpyn(out, text, size);
}

void ShowOpenError(LPCSTR path) {
    LPCSTR name = path;
    for (LPCSTR p = path; *p; ++p)
        if (*p == '\\' || *p == ':') name = p + 1;
    // A name of 40 characters or more stays out of the message, leaving this empty string in its
    // place; 39 characters still show.
    char shown[PATH_SIZE] = "";
    if (strlen(name) < 40) {
        lstrcpyn(shown, name, sizeof shown);
        AnsiUpper(shown);
    }
    char text[PATH_SIZE + 64];
    if (g_fileSearch.searchMode && g_criteria.containing)
        wsprintf(text, "Could not open file %s\nto check for find string.", shown);
    else
        wsprintf(text, "Could not open matching file %s.", shown);
    MessageBox(GetFocus(), text, "Open Error", MB_OK | MB_ICONINFORMATION);
}

BOOL MATCHDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            char dir[PATH_SIZE];
            lstrcpyn(dir, s_matchPath, sizeof dir);
            char *cut = strrchr(dir, '\\');
            LPCSTR name = s_matchPath;
            if (cut) {
                name = s_matchPath + (cut - dir) + 1;
                cut[1] = 0;
            } else {
                dir[0] = 0;
            }
            SetDlgItemText(dlg, IDC_MATCH_DIR, dir);
            SetDlgItemText(dlg, IDC_MATCH_NAME, name);
            int focus = g_fileSearch.matchDefault == IDNO ? IDC_MATCH_SKIP : IDC_MATCH_VIEW;
            int other = focus == IDC_MATCH_SKIP ? IDC_MATCH_VIEW : IDC_MATCH_SKIP;
            // The other button loses the default frame first, so the two never both look like the
            // default.
            SendDlgItemMessage(dlg, other, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            SendDlgItemMessage(dlg, focus, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            SendMessage(dlg, DM_SETDEFID, focus, 0);
            SetFocus(GetDlgItem(dlg, focus));
            // FALSE keeps the focus just set; TRUE would let Windows move it to the dialog's first
            // control.
            return FALSE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    // Enter presses the default button.
                    HWND focus = GetFocus();
                    int id = focus ? GetDlgCtrlID(focus) : 0;
                    if (id != IDC_MATCH_SKIP && id != MATCH_ERASE && id != MATCH_LAUNCH &&
                        id != MATCH_EDIT && id != IDCANCEL)
                        id = g_fileSearch.matchDefault == IDNO ? IDC_MATCH_SKIP : IDC_MATCH_VIEW;
                    // Posting the id sends Enter through this same switch, as if the button itself
                    // had been pressed.
                    PostMessage(dlg, WM_COMMAND, id, 0);
                    return TRUE;
                }
                // View and Skip are translated to IDYES and IDNO; the other buttons answer with
                // their own ids.
                case IDC_MATCH_VIEW: EndDialog(dlg, IDYES); return TRUE;
                case IDC_MATCH_SKIP: EndDialog(dlg, IDNO); return TRUE;
                case MATCH_ERASE:
                case MATCH_LAUNCH:
                case MATCH_EDIT:
                case IDCANCEL: EndDialog(dlg, LOWORD(wParam)); return TRUE;
            }
            break;
    }
    return FALSE;
}

int AskMatch(HWND owner, LPCSTR path) {
    if (g_fileSearch.listMode) return IDYES;
    lstrcpyn(s_matchPath, path, sizeof s_matchPath);
    int answer = DialogBox(g_app.instance, "MatchBox", owner ? owner : g_app.frame, MATCHDLG);
    // DialogBox gives a negative value when the dialog cannot be created, and that counts as
    // Cancel.
    return answer < 0 ? IDCANCEL : answer;
}
