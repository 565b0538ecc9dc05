// The Go To Line dialog (GOLINEDLG on "LineBox") and the frame's Go to Line command.
#include "viewer/goto_line.h"

#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "viewer/scroll.h"
#include "viewer/scroll_commands.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

LONG g_gotoLineNumber = 0;

namespace {

BOOL s_numberEntered = FALSE;

// The window the command was given for: the view, or the editor's EDIT control.
struct GotoTarget {
    HWND view;
    HWND edit;
};
GotoTarget s_target;

BOOL ClassIs(HWND w, LPCSTR name) {
    char cls[32];
    return w && GetClassName(w, cls, sizeof cls) && lstrcmpi(cls, name) == 0;
}

// Reads a signed number the way the dialog takes it: leading blanks, an optional sign and
// digits; anything else reads as 0. Numbers beyond the line range are held at its ends.
LONG ParseLineNumber(LPCSTR text) {
    long long v = strtoll(text, nullptr, 10);
    if (v > kEndLine) v = kEndLine;
    if (v < -kEndLine) v = -kEndLine;
    return (LONG)v;
}

}  // namespace

void GotoLineInView(HWND view, LONG number) {
    if (number <= 0) number = 1;
    if (g_fb.lastLine != kEndLine && number > g_fb.lastLine) number = g_fb.lastLine;
    if (number < 1) number = 1;
    (void)view;
    g_file.topLine = number;
    ClearFoundMatch();
    SyncPage(FALSE);
}

void GotoLineInEdit(HWND edit, LONG number) {
    if (!edit) return;
    if (number <= 0) number = 1;
    LONG lines = (LONG)SendMessage(edit, EM_GETLINECOUNT, 0, 0);
    if (lines < 1) lines = 1;
    if (number > lines) number = lines;
    LRESULT at = SendMessage(edit, EM_LINEINDEX, (WPARAM)(number - 1), 0);
    if (at < 0) at = 0;
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM((WORD)at, (WORD)at));
}

BOOL GOLINEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            HWND edit = GetDlgItem(dlg, IDC_GOTOLINE_EDIT);
            if (s_numberEntered) {
                char text[24];
                snprintf(text, sizeof text, "%ld", (long)g_gotoLineNumber);
                SetDlgItemText(dlg, IDC_GOTOLINE_EDIT, text);
                SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
            }
            SetFocus(edit);
            return FALSE;  // the focus is set
        }
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    char text[64] = "";
                    GetDlgItemText(dlg, IDC_GOTOLINE_EDIT, text, sizeof text);
                    LONG number = ParseLineNumber(text);
                    g_gotoLineNumber = number;
                    s_numberEntered = TRUE;
                    if (s_target.view && IsWindow(s_target.view)) {
                        if (s_target.view == g_view.current ||
                            RestoreViewState(s_target.view, FALSE))
                            GotoLineInView(s_target.view, number);
                    } else if (s_target.edit && IsWindow(s_target.edit)) {
                        GotoLineInEdit(s_target.edit, number);
                    }
                    EndDialog(dlg, IDOK);
                    return TRUE;
                }
                case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
            }
            break;
    }
    return FALSE;
}

int CmdGotoLine(HWND frame) {
    HWND focus = GetFocus();
    s_target = GotoTarget{};
    HWND view = g_view.current && IsWindow(g_view.current) ? g_view.current : 0;
    if (view && (focus == view || IsChild(view, focus))) {
        s_target.view = view;
    } else if (ClassIs(focus, "Edit") && g_app.mdiClient && IsChild(g_app.mdiClient, focus)) {
        s_target.edit = focus;
    } else if (view && g_app.mdiClient &&
               (HWND)LOWORD(SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0)) == view) {
        // The active document window is the view (an icon, or the focus on the frame).
        s_target.view = view;
    } else {
        return -1;
    }
    int r = DialogBox(g_app.instance, "LineBox", frame ? frame : g_app.frame, (DLGPROC)GOLINEDLG);
    HWND target = s_target.view;
    s_target = GotoTarget{};
    if (r == IDOK && target && IsWindow(target)) InvalidateRect(target, nullptr, TRUE);
    if (focus && IsWindow(focus)) SetFocus(focus);
    return r;
}
