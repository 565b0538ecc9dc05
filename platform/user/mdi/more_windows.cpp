// "More Windows...": a small modal window listing every MDI child by title; Enter, OK or a
// double click activates the one selected, Esc or Cancel leaves things as they are.
#include <string>

#include "platform/user/mdi/mdi_client.h"

namespace plat::mdi {

namespace {

constexpr char kClass[] = "MdiMoreWindows";
constexpr int kListId = 100;

// Result of one run of the dialog. It lives on the stack of MoreWindowsDialog, and chosen is a row
// of the list, -1 for none.
struct State {
    bool done = false;
    int chosen = -1;
    HWND list = 0;
};
// The window procedure has no other way to its State; it is set only while the dialog's loop runs.
State *s_state = nullptr;

// Only records the outcome; the loop in MoreWindowsDialog sees done and destroys the window. The
// selection is read here while the list still exists, and LB_GETCURSEL gives -1 when no row is
// selected.
void Finish(bool ok) {
    if (!s_state) {
        return;
    }
    s_state->done = true;
    s_state->chosen = ok ? (int)SendMessage(s_state->list, LB_GETCURSEL, 0, 0) : -1;
}

// wParam is the bare control id and the notification code is in the high word of lParam. WM_CLOSE
// is answered here because DefWindowProc would destroy the window at once.
LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            if (wParam == IDOK) {
                Finish(true);
            } else if (wParam == IDCANCEL) {
                Finish(false);
            } else if (wParam == kListId && HIWORD(lParam) == LBN_DBLCLK) {
                Finish(true);
            }
            return 0;
        case WM_CLOSE: Finish(false); return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void MoreWindowsDialog(Client &c) {
    // Asked each time: the class goes with the window system when the platform restarts.
    WNDCLASS wc{};
    if (!GetClassInfo(0, kClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = Proc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kClass;
        RegisterClass(&wc);
    }
    RECT fr;
    GetWindowRect(c.frame, &fr);
    int w = 260, h = 220;
    // Centres the dialog on the frame: a frame from 100 to 900 gives x = 100 + (800 - 260) / 2 =
    // 370.
    int x = fr.left + (fr.right - fr.left - w) / 2, y = fr.top + (fr.bottom - fr.top - h) / 2;
    HWND dlg =
        CreateWindow(kClass, "Select Window", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, x,
                     y, w, h, c.frame, 0, 0, nullptr);
    if (!dlg) {
        return;
    }
    RECT cr;
    GetClientRect(dlg, &cr);
    State st;
    // Without LBS_SORT the rows keep the order in which they are added, which the lookup by row
    // number below depends on. The list ends 8 pixels above the buttons.
    st.list =
        CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 8,
                     8, cr.right - 16, cr.bottom - 52, dlg, (HMENU)kListId, 0, nullptr);
    CreateWindow("button", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, cr.right / 2 - 90,
                 cr.bottom - 36, 80, 26, dlg, (HMENU)IDOK, 0, nullptr);
    CreateWindow("button", "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, cr.right / 2 + 10,
                 cr.bottom - 36, 80, 26, dlg, (HMENU)IDCANCEL, 0, nullptr);
    // A copy, because children can come and go while the dialog runs; row i goes on meaning
    // order[i].
    std::vector<HWND> order = c.children;
    for (HWND h : order) {
        char title[256] = {0};
        GetWindowText(h, title, sizeof title);
        SendMessage(st.list, LB_ADDSTRING, 0, (LPARAM)title);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == c.active) {
            SendMessage(st.list, LB_SETCURSEL, i, 0);
        }
    }
    // Saved and put back, so a dialog opened while another is running does not lose the outer
    // one's state.
    State *outer = s_state;
    s_state = &st;
    HWND frame = c.frame;
    // Disabling the frame is what makes the window modal, as its input is then refused.
    EnableWindow(frame, FALSE);
    ShowWindow(dlg, SW_SHOW);
    SetFocus(st.list);
    MSG m;
    while (!st.done && IsWindow(dlg)) {
        if (!GetMessage(&m, 0, 0, 0)) {
            // WM_QUIT has been consumed here, so it is posted again for the application's own loop
            // to end as well.
            PostQuitMessage((int)m.wParam);
            break;
        }
        // Caught before dispatch, because the focused list or button would receive the key rather
        // than the dialog's own procedure.
        if (m.message == WM_KEYDOWN && (m.hwnd == dlg || IsChild(dlg, m.hwnd))) {
            if (m.wParam == VK_RETURN) {
                Finish(true);
                continue;
            }
            if (m.wParam == VK_ESCAPE) {
                Finish(false);
                continue;
            }
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    s_state = outer;
    // The frame must be enabled before the dialog goes; with a disabled owner the system would
    // activate some other window.
    EnableWindow(frame, TRUE);
    if (IsWindow(dlg)) {
        DestroyWindow(dlg);
    }
    SetActiveWindow(frame);
    // The client may have gone while the list was open.
    Client *again = FindClient(c.hwnd);
    // Rejects Cancel, an empty selection and a child that was closed while the list was open.
    if (again && st.chosen >= 0 && st.chosen < (int)order.size() && IsWindow(order[st.chosen])) {
        HWND pick = order[st.chosen];
        if (IsIconic(pick)) {
            Restore(*again, pick);
        } else {
            Activate(*again, pick);
        }
    }
}

}  // namespace plat::mdi
