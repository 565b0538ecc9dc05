// The frame's Find, Find Next and Advanced Find for the window that has the focus.
#include "search/search_commands.h"

#include "app/app_state.h"
#include "search/find_dialogs.h"
#include "search/search_engine.h"
#include "viewer/viewer.h"

namespace {

bool ClassIs(HWND w, LPCSTR name) {
    char cls[64] = {};
    return w && GetClassName(w, cls, sizeof cls) && lstrcmpi(cls, name) == 0;
}

// Fills the dialog's target from the focus: the current view, an editor's EDIT control, or
// nothing to search in.
void ClassifyTarget() {
    g_findDialog.target = FindTargetOther;
    g_findDialog.targetWindow = 0;
    g_findDialog.targetEdit = 0;
    HWND focus = GetFocus();
    HWND view = g_view.current;
    if (view && IsWindow(view) && (focus == view || IsChild(view, focus))) {
        g_findDialog.target = FindTargetView;
        g_findDialog.targetWindow = view;
        return;
    }
    if (ClassIs(focus, "Edit") && g_app.mdiClient && IsChild(g_app.mdiClient, focus)) {
        g_findDialog.target = FindTargetEditor;
        g_findDialog.targetEdit = focus;
        g_findDialog.targetWindow = GetParent(focus);
        return;
    }
    // A view that is the active document window without the focus (an icon, the focus on
    // the frame) is searched too.
    if (view && IsWindow(view) && g_app.mdiClient &&
        (HWND)LOWORD(SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0)) == view) {
        g_findDialog.target = FindTargetView;
        g_findDialog.targetWindow = view;
    }
}

bool HaveRequest() {
    const FindPattern &fp = g_findPattern;
    return g_findDialog.findNextEnabled && (fp.isHex ? fp.hexLen1 > 0 : fp.findString1[0] != 0);
}

}  // namespace

void CmdFind(HWND frame) {
    ClassifyTarget();
    if (g_findDialog.target == FindTargetOther) {
        g_findDialog.openAdvanced = FALSE;
        return;
    }
    const HWND target = g_findDialog.targetWindow;
    const FindTargetKind kind = g_findDialog.target;
    int r = DialogBox(g_app.instance, "FindBox", frame, (DLGPROC)FINDDLG);
    g_findDialog.openAdvanced = FALSE;
    if (r == 1 && kind == FindTargetView) ShowViewMatch(target);
}

void CmdFindNext(HWND frame) {
    if (!HaveRequest()) {
        CmdFind(frame);
        return;
    }
    ClassifyTarget();
    if (g_findDialog.target == FindTargetView) {
        HWND view = g_findDialog.targetWindow;
        FindInView(frame, 1, 0, 1);
        // Found or not, the page may have moved and the match changed.
        ShowViewMatch(view);
    } else if (g_findDialog.target == FindTargetEditor) {
        FindInEditControl(frame, g_findDialog.targetEdit, 1, 0);
    }
}

void CmdFindAdvanced(HWND frame) {
    g_findDialog.openAdvanced = TRUE;
    CmdFind(frame);
}
