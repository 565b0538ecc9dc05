// The editor search over an EDIT control's text, the replace loop and its Yes / No / All /
// Cancel dialog. The editor window itself comes later; everything here works on the EDIT
// control through its messages, so it serves any EDIT control that has the focus.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "search/find_dialogs.h"
#include "search/search_engine.h"

namespace {

constexpr long kMaxEditText = 65535;  // the EDIT control's most

bool IsEditControl(HWND w) {
    char cls[32] = {};
    if (!w || !GetClassName(w, cls, sizeof cls)) return false;
    return lstrcmpi(cls, "Edit") == 0;
}

// The editor's text, read again after every replacement (the control may move it).
std::vector<char> ReadText(HWND edit) {
    int len = GetWindowTextLength(edit);
    std::vector<char> text((size_t)len + 1, 0);
    if (len > 0) GetWindowText(edit, text.data(), len + 1);
    text[(size_t)len] = 0;
    return text;
}

}  // namespace

BOOL REPLACEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: return TRUE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDYES:
                case IDNO:
                case IDC_REPLACE_ALL:
                case IDCANCEL: EndDialog(dlg, LOWORD(wParam)); return TRUE;
            }
            return FALSE;
        case WM_CLOSE: EndDialog(dlg, IDCANCEL); return TRUE;
    }
    return FALSE;
}

int FindInEditor(HWND owner, int findNext, int patternLength, int interactive) {
    (void)interactive;  // the editor search does not poll for input
    HWND focus = GetFocus();
    if (!IsEditControl(focus)) {
        if (!findNext) g_search.findLength = (WORD)patternLength;
        return 0;
    }
    return FindInEditControl(owner, focus, findNext, patternLength);
}

int FindInEditControl(HWND owner, HWND edit, int findNext, int patternLength) {
    if (!findNext) g_search.findLength = (WORD)patternLength;
    FindPattern &fp = g_findPattern;
    if (fp.isHex && HasSpecialBytes()) {
        SearchMessage(owner, "Cannot search for binary zero, CR, or LF", "Special Search",
                      MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!edit) return 0;
    g_search.textKind = SearchEditorText;
    g_search.busy = TRUE;
    HCURSOR before = g_app.cursors[CUR_FIND] ? SetCursor(g_app.cursors[CUR_FIND]) : 0;

    char replacement[kFindStringSize] = {};
    bool firstMatch = true, all = false, stepOne = findNext != 0;
    int count = 0, result = 0;
    for (;;) {
        std::vector<char> text = ReadText(edit);
        const int len = (int)text.size() - 1;
        DWORD sel = (DWORD)SendMessage(edit, EM_GETSEL, 0, 0);
        int from = LOWORD(sel) + (stepOne ? 1 : 0);
        stepOne = false;
        int matchLength = g_search.findLength, wholeLine = 0;
        const char *hit =
            from < len ? FindInRange(text.data() + from, len - from, &matchLength, &wholeLine)
                       : nullptr;
        if (!hit) {
            if (all) {
                char msg[48];
                snprintf(msg, sizeof msg, "%d occurrances", count);
                SearchMessage(owner, msg, "Replace", MB_OK | MB_ICONINFORMATION);
            } else {
                SearchMessage(owner, "Not Found.", "FIND", MB_OK | MB_ICONINFORMATION);
            }
            break;
        }
        const int pos = (int)(hit - text.data());
        if (wholeLine) {
            // A Not match stands for its line: select it up to the line end.
            int e = pos;
            while (e < len && text[(size_t)e] != '\r' && text[(size_t)e] != '\n') ++e;
            matchLength = e - pos;
        }
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(pos, pos + matchLength));
        result = 1;
        if (!fp.replaceOn) break;
        if (firstMatch) {
            firstMatch = false;
            if (fp.isHex) {
                char hexText[kFindStringSize];
                char bytes[kFindStringSize];
                lstrcpyn(bytes, fp.replaceText, sizeof bytes);
                int n = 0;
                WORD hexLen = 0;
                if (ParseHexString(owner, hexText, bytes, &n, &hexLen) != 1) {
                    result = 0;
                    break;
                }
                if (n > kFindStringSize - 1) n = kFindStringSize - 1;
                // The control's text ends at a 00 byte: such a replacement would cut it.
                if (memchr(bytes, 0, (size_t)n)) {
                    SearchMessage(owner, "Cannot replace with binary zero", "Replace",
                                  MB_OK | MB_ICONINFORMATION);
                    result = 0;
                    break;
                }
                memcpy(replacement, bytes, (size_t)n);
                replacement[n] = 0;
            } else {
                lstrcpyn(replacement, fp.replaceText, sizeof replacement);
            }
            if (owner && IsWindow(owner)) EndDialog(owner, 1);
        }
        int answer =
            all ? IDYES : DialogBox(g_app.instance, "ReplaceDlg", edit, (DLGPROC)REPLACEDLG);
        if (answer == IDC_REPLACE_ALL) {
            SendMessage(edit, WM_SETREDRAW, FALSE, 0);
            all = true;
            count = 0;
            answer = IDYES;
        }
        if (answer == IDYES) {
            // A replacement that would not fit whole is not made.
            if ((long)len - matchLength + lstrlen(replacement) > kMaxEditText) {
                char msg[96];
                snprintf(msg, sizeof msg, "No more edit memory.\n%d occurrances", count);
                SearchMessage(owner, msg, "Replace", MB_OK | MB_ICONEXCLAMATION);
                break;
            }
            SendMessage(edit, EM_REPLACESEL, 0, (LPARAM)replacement);
            ++count;
            // The next search starts after the replacement; an empty match moves on one byte
            // so Replace All always ends.
            if (matchLength == 0) stepOne = true;
            continue;
        }
        if (answer == IDNO) {
            SendMessage(edit, EM_SETSEL, 0, MAKELONG(pos + 1, pos + matchLength + 1));
            continue;
        }
        break;  // Cancel, or the dialog was closed
    }
    if (all) {
        SendMessage(edit, WM_SETREDRAW, TRUE, 0);
        if (!g_app.win31) InvalidateRect(edit, nullptr, TRUE);
    }
    fp.replaceOn = FALSE;
    if (before) SetCursor(before);
    g_search.busy = FALSE;
    return result;
}
