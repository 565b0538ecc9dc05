// The Find dialog (FindBox) and Advanced Find (AdvFindBox): they check what was typed, fill the
// find request, remember it in the history and start the search; and the hexadecimal parser.
#include "search/find_dialogs.h"
#include "search/hex_string.h"

#include <cstring>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "search/find_history.h"
#include "search/matcher.h"
#include "search/search_engine.h"
#include "viewer/viewer.h"

// Runs the Find and Advanced Find dialogs, which share one request, g_findPattern. FINDDLG loads
// the request into its controls, and FindOk reads them back, settles conflicts between the regular
// expression and hex modes, converts hex text, records the request in the history and starts the
// search for the target in g_findDialog. MorePressed opens ADVFINDDLG on top for the second string
// and its operators. The caller must set the target before the dialog opens, since the default
// text, the replace controls and the search all depend on it.
FindDialogState g_findDialog;
FindHooks g_findHooks;

namespace {

int Ask(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return SearchMessage(owner, text, caption, type);
}

void FocusFindString(HWND dlg) {
    HWND edit = GetDlgItem(dlg, IDC_FIND_STRING);
    // The selection's start and end travel packed in lParam; 0 to 0x7FFF covers the whole text, so
    // typing replaces it.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    SetFocus(edit);
}

// The two mode boxes exclude each other: checking one unchecks and disables the other.
void ToggleExclusive(HWND dlg, int id, int otherId) {
    // The new state is worked out and set here, which needs a check box that does not toggle
    // itself.
    BOOL on = !IsDlgButtonChecked(dlg, id);
    CheckDlgButton(dlg, id, on);
    if (on) CheckDlgButton(dlg, otherId, 0);
    EnableWindow(GetDlgItem(dlg, otherId), !on);
}

const char *PatternErrorText(int error) {
    switch (error) {
        case PatternMisplacedPlus: return "No pattern preceeding +";
        case PatternEmptySet: return "Range is empty.";
        case PatternSetNotClosed: return "Range is not closed.";
        case PatternDashAtSetEnd: return "Range has no end.";
        case PatternEndsInBackslash: return "Pattern cannot end with \\";
    }
    return "Invalid pattern.";
}

// The default find string: a short selection of the target, else the previous pattern.
void DefaultFindText(LPSTR out, int size) {
    const FindPattern &fp = g_findPattern;
    out[0] = 0;
    if (g_findDialog.target == FindTargetView) {
        // The hook's text counts only if it reports success and wrote something; otherwise the
        // previous pattern is used below.
        if (SelectionOffered(g_selection) && g_findHooks.viewSelectionText &&
            g_findHooks.viewSelectionText(out, size) && out[0])
            return;
    } else if (g_findDialog.target == FindTargetEditor && g_findDialog.targetEdit) {
        HWND edit = g_findDialog.targetEdit;
        DWORD sel = (DWORD)SendMessage(edit, EM_GETSEL, 0, 0);
        int a = LOWORD(sel), b = HIWORD(sel);
        // EM_GETSEL packs start and end into 16-bit halves. The selection must leave room for the
        // terminator and begin and end on one line.
        if (b - a >= 1 && b - a <= kFindStringSize - 1 &&
            SendMessage(edit, EM_LINEFROMCHAR, (WPARAM)a, 0) ==
                SendMessage(edit, EM_LINEFROMCHAR, (WPARAM)b, 0)) {
            int len = GetWindowTextLength(edit);
            char *text = new char[(size_t)len + 1];
            GetWindowText(edit, text, len + 1);
            // A selection from 12 to 17 gives n = 5: the bytes at 12 to 16 are copied and out[5]
            // ends them.
            int n = b - a < size - 1 ? b - a : size - 1;
            if (b <= len) {
                memcpy(out, text + a, (size_t)n);
                out[n] = 0;
            }
            delete[] text;
            if (out[0] && !strpbrk(out, "\r\n")) return;
            out[0] = 0;
        }
    }
    // In hex mode findString1 holds converted bytes, so the text as typed is shown instead.
    lstrcpyn(out, fp.isHex ? fp.hexText1 : fp.findString1, size);
}

void InitFindDialog(HWND dlg) {
    FindPattern &fp = g_findPattern;
    if (g_findDialog.target != FindTargetEditor) {
        // The loop relies on the replace controls having consecutive ids, 482 to 485.
        for (int id = IDC_FIND_REPLACEON; id <= IDC_FIND_REPLACELINE2; ++id)
            ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
        fp.replaceOn = FALSE;
    }
    char text[kFindStringSize];
    DefaultFindText(text, sizeof text);
    SendDlgItemMessage(dlg, IDC_FIND_STRING, EM_LIMITTEXT, kFindStringSize - 1, 0);
    SetDlgItemText(dlg, IDC_FIND_STRING, text);
    if (g_findDialog.target == FindTargetEditor) {
        SendDlgItemMessage(dlg, IDC_FIND_REPLACETEXT, EM_LIMITTEXT, kFindStringSize - 1, 0);
        SetDlgItemText(dlg, IDC_FIND_REPLACETEXT, fp.replaceText);
    }
    FocusFindString(dlg);
    CheckDlgButton(dlg, IDC_FIND_IGNORECASE, fp.ignoreCase != 0);
    // Hex wins if both modes are stored: isRegExp is cleared here, before its box is set below.
    if (fp.isHex) {
        CheckDlgButton(dlg, IDC_FIND_HEX, 1);
        EnableWindow(GetDlgItem(dlg, IDC_FIND_REGEXP), FALSE);
        fp.isRegExp = FALSE;
    }
    CheckDlgButton(dlg, IDC_FIND_BOOLEAN, fp.useBoolean != 0);
    CheckDlgButton(dlg, IDC_FIND_FROMTOP, fp.fromTop != 0);
    CheckDlgButton(dlg, IDC_FIND_REGEXP, fp.isRegExp != 0);
    if (fp.isRegExp) EnableWindow(GetDlgItem(dlg, IDC_FIND_HEX), FALSE);
    if (g_findDialog.openAdvanced) {
        // Cleared before use, so it holds for one dialog. The command is posted rather than sent,
        // so Advanced Find opens only after this initialization has returned.
        g_findDialog.openAdvanced = FALSE;
        PostMessage(dlg, WM_COMMAND, IDC_FIND_MORE, 0);
    }
}

void MorePressed(HWND dlg) {
    FindPattern &fp = g_findPattern;
    // ADVFINDDLG takes its starting state from g_findPattern, so the unconfirmed text and the RE
    // box are put there first. isRegExp is restored whatever the outcome, because until FindOk
    // reads it the choice lives in this dialog's check box. Confirming Advanced Find turns the
    // boolean option on; cancelling turns it off.
    const BOOL savedRegExp = fp.isRegExp;
    fp.isRegExp = IsDlgButtonChecked(dlg, IDC_FIND_REGEXP);
    GetDlgItemText(dlg, IDC_FIND_STRING, fp.findString1, kFindStringSize);
    if (IsDlgButtonChecked(dlg, IDC_FIND_HEX))
        lstrcpyn(fp.hexText1, fp.findString1, kFindStringSize);
    int r = DialogBox(g_app.instance, "AdvFindBox", dlg, (DLGPROC)ADVFINDDLG);
    fp.isRegExp = savedRegExp;
    if (r == 1) {
        CheckDlgButton(dlg, IDC_FIND_BOOLEAN, 1);
        SetDlgItemText(dlg, IDC_FIND_STRING, fp.findString1);
        FocusFindString(dlg);
    } else {
        CheckDlgButton(dlg, IDC_FIND_BOOLEAN, 0);
    }
}

void EnableFindNextOnce() {
    if (g_findDialog.findNextEnabled) return;
    g_findDialog.findNextEnabled = TRUE;
    HMENU menu = g_app.frame ? GetMenu(g_app.frame) : 0;
    if (menu) EnableMenuItem(menu, 203, MF_BYCOMMAND | MF_ENABLED);
}

// The view is back at the top of the file before a search from the top.
void ViewFromTop() {
    g_fb.foundLine = 0;
    g_fb.foundColumn = 0;
    if (g_file.topLine != 1) {
        g_file.topLine = 1;
        SyncPage(FALSE);
        HWND view = g_findDialog.targetWindow;
        if (view && IsWindow(view)) {
            ShowViewMatch(view);
            UpdateWindow(view);
        }
    }
}

// OK of the Find dialog; FALSE keeps the dialog open.
void FindOk(HWND dlg) {
    FindPattern &fp = g_findPattern;
    EnableFindNextOnce();
    GetDlgItemText(dlg, IDC_FIND_STRING, fp.findString1, kFindStringSize);
    if (!fp.findString1[0]) {
        Ask(dlg, "No find pattern specified", nullptr, MB_OK | MB_ICONINFORMATION);
        FocusFindString(dlg);
        return;
    }
    const BOOL hex = IsDlgButtonChecked(dlg, IDC_FIND_HEX);
    const BOOL ignoreCase = IsDlgButtonChecked(dlg, IDC_FIND_IGNORECASE);
    const BOOL fromTop = IsDlgButtonChecked(dlg, IDC_FIND_FROMTOP);
    const BOOL useBoolean = IsDlgButtonChecked(dlg, IDC_FIND_BOOLEAN);
    // For a target other than the editor this clears replaceOn, whatever the control says.
    fp.replaceOn =
        g_findDialog.target == FindTargetEditor && IsDlgButtonChecked(dlg, IDC_FIND_REPLACEON);
    if (fp.replaceOn) GetDlgItemText(dlg, IDC_FIND_REPLACETEXT, fp.replaceText, kFindStringSize);
    fp.isRegExp = IsDlgButtonChecked(dlg, IDC_FIND_REGEXP);

    int error = 0;
    // A pattern that fails the check can still be searched for as plain text if the user agrees.
    // The other branch offers the reverse: plain text that looks like a regular expression, but
    // only when it would also pass the check.
    if (fp.isRegExp && !CheckPattern(fp.findString1, &error)) {
        char msg[96];
        // msg must hold the error text and the question together: the longest is 25 + 30
        // characters plus the terminator, 56 of 96 bytes.
        lstrcpy(msg, PatternErrorText(error));
        lstrcat(msg, "\nTurn off regular expressions?");
        if (Ask(dlg, msg, nullptr, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            FocusFindString(dlg);
            return;
        }
        fp.isRegExp = FALSE;
        CheckDlgButton(dlg, IDC_FIND_REGEXP, 0);
        EnableWindow(GetDlgItem(dlg, IDC_FIND_HEX), TRUE);
    } else if (!fp.isRegExp && LooksLikeRegExp(fp.findString1) &&
               CheckPattern(fp.findString1, &error)) {
        if (Ask(dlg, "This looks like a regular expression.\nTurn RE on?", "RegExp",
                MB_YESNO | MB_ICONQUESTION) == IDYES) {
            fp.isRegExp = TRUE;
            CheckDlgButton(dlg, IDC_FIND_REGEXP, 1);
        }
    }
    // This comes after the questions above because either the box or a Yes to the second one may
    // have turned regular expressions on.
    if (fp.isRegExp && hex) {
        if (Ask(dlg, "Hex and regular expressions can't both be on.\nTurn RE off?", "Srch Mode",
                MB_YESNO | MB_ICONQUESTION) != IDYES) {
            FocusFindString(dlg);
            return;
        }
        fp.isRegExp = FALSE;
        CheckDlgButton(dlg, IDC_FIND_REGEXP, 0);
    }

    fp.fromTop = fromTop;
    // FindInEditControl starts at the selection's start, so an empty selection at 0 makes it
    // search the whole text.
    if (fromTop) {
        if (g_findDialog.target == FindTargetView)
            ViewFromTop();
        else if (g_findDialog.target == FindTargetEditor && g_findDialog.targetEdit)
            SendMessage(g_findDialog.targetEdit, EM_SETSEL, 0, MAKELONG(0, 0));
    }
    fp.ignoreCase = ignoreCase;
    fp.useBoolean = useBoolean;

    int count = 0;
    if (hex) {
        // Set before parsing, because ParseHexString clears it when the user gives up hex; the
        // length below depends on which value is left.
        fp.isHex = TRUE;
        int r = ParseHexString(dlg, fp.hexText1, fp.findString1, &count, &fp.hexLen1);
        if (r < 0) {
            FocusFindString(dlg);
            return;
        }
        // The second string matters only with the boolean option, and is parsed only if the first
        // one was converted. If the user gives up hex here, both strings must end up as text.
        if (r == 1 && fp.useBoolean) {
            int count2 = 0;
            int r2 = ParseHexString(dlg, fp.hexText2, fp.findString2, &count2, &fp.hexLen2);
            if (r2 < 0) {
                FocusFindString(dlg);
                return;
            }
            if (r2 == 0) {
                // Hex is off now: string 1 goes back to the text as typed, so the search runs
                // for what the user sees rather than for converted bytes.
                fp.hexLen1 = 0;
                lstrcpyn(fp.findString1, fp.hexText1, kFindStringSize);
                count = (int)strlen(fp.findString1);
            }
        }
    } else {
        fp.isHex = FALSE;
    }
    // Converted bytes may include 00 and have no terminator, so strlen would be wrong for them.
    const int patternLength = fp.isHex ? fp.hexLen1 : (int)strlen(fp.findString1);
    // Recorded after conversion, so the entry has both the bytes and the typed text, and before
    // the search, so a pattern that is not found is remembered too.
    AddToFindHistory(dlg, patternLength);
    // The caller wants just the request: its length is stored for the engine and no search is run.
    if (g_findDialog.patternOnly) {
        g_search.findLength = (WORD)patternLength;
        EndDialog(dlg, 1);
        return;
    }
    if (g_findDialog.target == FindTargetView) {
        if (FindInView(dlg, 0, patternLength, 1)) EndDialog(dlg, 1);
    } else if (g_findDialog.target == FindTargetEditor) {
        // When replacing, FindInEditControl ends this dialog itself before it asks about the first
        // match, so the window may be gone on return. A result of 0 leaves the dialog open for
        // another try.
        if (FindInEditControl(dlg, g_findDialog.targetEdit, 0, patternLength) && IsWindow(dlg))
            EndDialog(dlg, 1);
    } else {
        g_search.findLength = (WORD)patternLength;
        EndDialog(dlg, 1);
    }
}

}  // namespace

// The columns may come in either order: a selection from 12 back to 5 has a span of 7. An empty
// span is refused, as is one that would leave no room for the terminator.
BOOL SelectionOffered(const ViewSelection &s) {
    if (s.state != 2 || s.startLine != s.endLine) return FALSE;
    int span = s.endColumn - s.startColumn;
    if (span < 0) span = -span;
    return span > 0 && span < kFindStringSize;
}

void ShowViewMatch(HWND view) {
    if (g_findHooks.showViewMatch) {
        g_findHooks.showViewMatch(view);
        return;
    }
    if (view && IsWindow(view)) InvalidateRect(view, nullptr, TRUE);
}

// The dialog's result is 1 once a request is accepted and 0 on Cancel. FindOk may return without
// ending it, which lets the user correct the input.
BOOL FINDDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: InitFindDialog(dlg); return FALSE;  // the focus is set
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_FIND_HEX: ToggleExclusive(dlg, IDC_FIND_HEX, IDC_FIND_REGEXP); return TRUE;
                case IDC_FIND_REGEXP:
                    ToggleExclusive(dlg, IDC_FIND_REGEXP, IDC_FIND_HEX);
                    return TRUE;
                case IDC_FIND_MORE: MorePressed(dlg); return TRUE;
                case IDOK: FindOk(dlg); return TRUE;
                case IDCANCEL: EndDialog(dlg, 0); return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}

// Works directly on g_findPattern, which MorePressed fills beforehand. The strings, NOT flags and
// operator are written back on OK; Cancel reads no control.
BOOL ADVFINDDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    FindPattern &fp = g_findPattern;
    switch (msg) {
        case WM_INITDIALOG: {
            SendDlgItemMessage(dlg, IDC_ADV_STRING1, EM_LIMITTEXT, kFindStringSize - 1, 0);
            SendDlgItemMessage(dlg, IDC_ADV_STRING2, EM_LIMITTEXT, kFindStringSize - 1, 0);
            SetDlgItemText(dlg, IDC_ADV_STRING1, fp.isHex ? fp.hexText1 : fp.findString1);
            SetDlgItemText(dlg, IDC_ADV_STRING2, fp.isHex ? fp.hexText2 : fp.findString2);
            // NOT cannot be combined with a regular expression here: the boxes are cleared as well
            // as disabled, so OK then stores both flags as off.
            if (fp.isRegExp) {
                CheckDlgButton(dlg, IDC_ADV_NOT1, 0);
                CheckDlgButton(dlg, IDC_ADV_NOT2, 0);
                EnableWindow(GetDlgItem(dlg, IDC_ADV_NOT1), FALSE);
                EnableWindow(GetDlgItem(dlg, IDC_ADV_NOT2), FALSE);
            } else {
                CheckDlgButton(dlg, IDC_ADV_NOT1, fp.not1 != 0);
                CheckDlgButton(dlg, IDC_ADV_NOT2, fp.not2 != 0);
            }
            // One operator must be set for the radio buttons; AND is the default, and OR is shown
            // if both flags are on.
            if (!fp.opAnd && !fp.opOr) fp.opAnd = TRUE;
            CheckRadioButton(dlg, IDC_ADV_AND, IDC_ADV_OR, fp.opOr ? IDC_ADV_OR : IDC_ADV_AND);
            HWND s2 = GetDlgItem(dlg, IDC_ADV_STRING2);
            SendMessage(s2, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
            SetFocus(s2);
            return FALSE;
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    GetDlgItemText(dlg, IDC_ADV_STRING1, fp.findString1, kFindStringSize);
                    GetDlgItemText(dlg, IDC_ADV_STRING2, fp.findString2, kFindStringSize);
                    fp.not1 = IsDlgButtonChecked(dlg, IDC_ADV_NOT1);
                    fp.not2 = IsDlgButtonChecked(dlg, IDC_ADV_NOT2);
                    if (IsDlgButtonChecked(dlg, IDC_ADV_OR)) {
                        fp.opOr = TRUE;
                        fp.opAnd = FALSE;
                    } else {
                        fp.opAnd = TRUE;
                        fp.opOr = FALSE;
                    }
                    EndDialog(dlg, 1);
                    return TRUE;
                case IDCANCEL: EndDialog(dlg, 0); return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}

// Used for find strings and for the editor's replacement text alike. Only a result of 1 means that
// bytes holds converted data; otherwise it still holds the text as typed.
int ParseHexString(HWND owner, LPSTR hexText, LPSTR bytes, int *count, WORD *hexLen) {
    char typed[kFindStringSize];
    // bytes is both input and output, so the conversion reads from this copy while it overwrites
    // the original.
    lstrcpyn(typed, bytes, sizeof typed);
    lstrcpyn(hexText, typed, kFindStringSize);
    if (!IsHexFindText(typed)) {
        if (Ask(owner, "Invalid hex digit!\nTurn hex find off?", "Find Mode",
                MB_YESNO | MB_ICONQUESTION) != IDYES)
            return -1;
        if (owner) {
            CheckDlgButton(owner, IDC_FIND_HEX, 0);
            EnableWindow(GetDlgItem(owner, IDC_FIND_REGEXP), TRUE);
        }
        // This changes the shared request, not just this string, so after a 0 callers must treat
        // the whole search as text.
        g_findPattern.isHex = FALSE;
        *hexLen = 0;
        *count = (int)strlen(bytes);
        return 0;
    }
    // Each value outside 00 ... FF is told once, in order, as the conversion goes on past it.
    int truncated = 0;
    int n = ConvertHexText(typed, bytes, kFindStringSize, &truncated);
    for (int i = 0; i < truncated; ++i)
        Ask(owner, "String must be bytes (00 -> FF).\nValue has been truncated", nullptr,
            MB_OK | MB_ICONINFORMATION);
    *count = n;
    *hexLen = (WORD)n;
    return 1;
}
