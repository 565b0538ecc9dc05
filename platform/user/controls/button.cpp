// The "button" control: push and default push buttons, check boxes (manual, auto, 3-state),
// radio buttons (manual and auto, which clear the rest of their WS_GROUP group), group boxes,
// owner-drawn buttons. Mouse and Space press; BN_CLICKED on release inside.
#include <string>

#include "platform/user/controls/control_util.h"
#include "platform/user/look.h"

namespace plat::ctl {
namespace {

// Runs one window procedure over a per-window state record. Mouse and Space input move the pushed
// flag through SetPushed, and a press that ends properly goes to Click. Click changes the check
// mark by sending BM_SETCHECK back to the same window, then tells the parent. Paint draws from the
// same record and from the style bits, so a state change needs just an invalidation to show. The
// record appears with the first message a window gets and is dropped at WM_NCDESTROY.
struct ButtonState {
    HFONT font = 0;
    UINT check = BST_UNCHECKED;
    bool pushed = false;  // drawn pressed (mouse held inside, Space held, BM_SETSTATE)
    bool focus = false;
    bool tracking = false;  // mouse captured after a press
    // Set by the first Space key-down and needed by the key-up, so auto-repeat does not press
    // again and a Space pressed elsewhere does not click here.
    bool spaceDown = false;
};
StateMap<ButtonState> s_button;

// The low four bits hold a number, not flags, so kinds are compared for equality. Flags such as
// BS_LEFTTEXT (0x20) lie outside the mask. Reading the style at each call lets BM_SETSTYLE change
// the kind of a live button.
int Kind(HWND hwnd) { return (int)(Style(hwnd) & 0x0F); }
bool IsPush(int k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_USERBUTTON; }
bool IsCheck(int k) {
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsRadio(int k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

std::string Text(HWND hwnd) {
    int len = GetWindowTextLength(hwnd);
    // One byte more than the length leaves room for the terminator; the resize below cuts the
    // string to what was really copied.
    std::string s((size_t)len + 1, '\0');
    GetWindowText(hwnd, s.data(), len + 1);
    s.resize((size_t)lstrlen(s.c_str()));
    return s;
}

// The rectangle of the text drawn at (x, y), for the focus rectangle.
RECT TextRect(HDC hdc, const std::string &text, int x, int y) {
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    int w = look::MnemonicTextWidth(hdc, text.c_str());
    // One pixel of margin left and right: text 40 wide at x = 17 gives 16 to 58.
    RECT r{x - 1, y, x + w + 1, y + tm.tmHeight};
    return r;
}

// Each kind has its own branch, and the owner-drawn, push and group box branches return early.
// What remains after them is check boxes and radio buttons.
void Paint(HWND hwnd, HDC hdc, ButtonState &st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int kind = Kind(hwnd);
    bool enabled = IsWindowEnabled(hwnd) != 0;
    std::string text = Text(hwnd);
    if (kind == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = (UINT)GetDlgCtrlID(hwnd);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (st.pushed ? ODS_SELECTED : 0) | (st.focus ? ODS_FOCUS : 0) |
                        (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = hdc;
        dis.rcItem = rc;
        // SendMessage returns after the parent has drawn, so the structure can live on the stack.
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        return;
    }
    // The font has to be in place before the metrics are read, because the text is centred with
    // them.
    FontSelection font(hdc, st.font);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SetBkMode(hdc, TRANSPARENT);
    if (IsPush(kind)) {
        look::DrawPushButtonFrame(hdc, rc, st.pushed, kind == BS_DEFPUSHBUTTON);
        int w = look::MnemonicTextWidth(hdc, text.c_str());
        // Centres the label and moves it a pixel right and down while pressed: 80 wide with 40 of
        // text gives x = 20, or 21 when pushed.
        int x = (rc.right - w) / 2 + (st.pushed ? 1 : 0);
        int y = (rc.bottom - tm.tmHeight) / 2 + (st.pushed ? 1 : 0);
        SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
        look::DrawMnemonicText(hdc, x, y, text.c_str(), enabled);
        if (st.focus && !text.empty()) {
            RECT fr = TextRect(hdc, text, x, y);
            DrawFocusRect(hdc, &fr);
        }
        return;
    }
    // Asked for before the grey text colour is set further down, so that a disabled button's grey
    // wins over a colour chosen by the parent's handler.
    HBRUSH brush = CtlColor(hwnd, hdc, CTLCOLOR_BTN);
    if (kind == BS_GROUPBOX) {
        // The parent does not paint under its child windows, so the box fills its own inside
        // with the parent's brush, leaving out the controls that lie on it: they paint
        // themselves, and neither the fill nor the frame may cover them.
        HWND parent = GetParent(hwnd);
        for (HWND s = parent ? GetWindow(parent, GW_CHILD) : 0; s; s = GetWindow(s, GW_HWNDNEXT)) {
            if (s == hwnd || !IsWindowVisible(s)) continue;
            RECT sr;
            GetWindowRect(s, &sr);
            // A RECT is passed as two points, turned from screen to client coordinates to match
            // rc.
            MapWindowPoints(0, hwnd, (POINT *)&sr, 2);
            RECT inside;
            if (IntersectRect(&inside, &sr, &rc))
                ExcludeClipRect(hdc, sr.left, sr.top, sr.right, sr.bottom);
        }
        FillRect(hdc, &rc, brush);
        // The frame runs through the middle of the text line; the text sits on a gap in it.
        RECT frame = rc;
        frame.top += tm.tmHeight / 2;
        FrameRect(hdc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
        if (!text.empty()) {
            int w = look::MnemonicTextWidth(hdc, text.c_str());
            // The gap is 4 pixels wider than the text, 2 on each side: text 50 wide fills 10 to 60
            // and the gap covers 8 to 62.
            RECT tr{8, 0, 8 + w + 4, tm.tmHeight};
            FillRect(hdc, &tr, brush);
            if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
            look::DrawMnemonicText(hdc, 10, 0, text.c_str(), enabled);
        }
        return;
    }
    // The background must be filled here, since WM_ERASEBKGND reports the work done without
    // drawing.
    FillRect(hdc, &rc, brush);
    bool leftText = (Style(hwnd) & BS_LEFTTEXT) != 0;
    int box = IsRadio(kind) ? 12 : 13;
    int by = (rc.bottom - box) / 2;
    RECT boxRect =
        leftText ? RECT{rc.right - box, by, rc.right, by + box} : RECT{0, by, box, by + box};
    if (IsRadio(kind))
        look::DrawRadioButton(hdc, boxRect, st.check == BST_CHECKED);
    else
        look::DrawCheckBox(hdc, boxRect, st.check);
    if (st.pushed) {
        // The pressed look: a second frame inside the box.
        RECT in = boxRect;
        InflateRect(&in, -1, -1);
        FrameRect(hdc, &in, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    // Text starts 4 pixels after the box, at 17 for a check box and 16 for a radio button, or at
    // the left edge when the box is on the right.
    int tx = leftText ? 0 : box + 4;
    int ty = (rc.bottom - tm.tmHeight) / 2;
    if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    look::DrawMnemonicText(hdc, tx, ty, text.c_str(), enabled);
    if (st.focus && !text.empty()) {
        RECT fr = TextRect(hdc, text, tx, ty);
        DrawFocusRect(hdc, &fr);
    }
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void SetPushed(HWND hwnd, ButtonState &st, bool pushed) {
    if (st.pushed == pushed) return;
    st.pushed = pushed;
    Redraw(hwnd);
}

// The radio buttons of hwnd's group: from the last WS_GROUP sibling at or before it up to the
// next WS_GROUP sibling.
void UncheckGroup(HWND hwnd) {
    HWND first = hwnd;
    while (!(Style(first) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        // With no WS_GROUP sibling before it, the group begins at the first sibling.
        if (!prev) break;
        first = prev;
    }
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        // The first button may carry WS_GROUP itself, so the flag ends the walk from the second
        // one on.
        if (w != first && (Style(w) & WS_GROUP)) break;
        if (w == hwnd) continue;
        char cls[16];
        GetClassName(w, cls, sizeof cls);
        // The class is checked first because the low style bits mean something else in other
        // controls.
        if (lstrcmpi(cls, "button") == 0 && IsRadio((int)(Style(w) & 0x0F)))
            SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The check state changes before the notification, so a parent that asks in its BN_CLICKED handler
// gets the new value. Manual kinds just notify and leave the mark to the parent. Callers do not
// use st after this returns, as the handler may destroy the button.
void Click(HWND hwnd, ButtonState &st) {
    switch (Kind(hwnd)) {
        case BS_AUTOCHECKBOX:
            SendMessage(hwnd, BM_SETCHECK, st.check ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        // Cycles unchecked, checked, grey: 0, 1, 2, then 0 again.
        case BS_AUTO3STATE: SendMessage(hwnd, BM_SETCHECK, (st.check + 1) % 3, 0); break;
        case BS_AUTORADIOBUTTON:
            SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
            UncheckGroup(hwnd);
            break;
        default: break;
    }
    Notify(hwnd, BN_CLICKED);
}

}  // namespace

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled before ensure, which would otherwise make a record for a window that is going away.
    if (msg == WM_NCDESTROY) {
        s_button.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ButtonState &st = *s_button.ensure(hwnd);
    int kind = Kind(hwnd);
    switch (msg) {
        case WM_CREATE: return 0;
        case WM_PAINT: PaintClient(hwnd, [&](HDC hdc) { Paint(hwnd, hdc, st); }); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_SETFONT:
            // The handle is borrowed: it is selected for painting and not deleted here.
            st.font = (HFONT)wParam;
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return st.font;
        case WM_GETDLGCODE:
            if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON || kind == BS_OWNERDRAW)
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (kind == BS_GROUPBOX) return DLGC_STATIC;
            return DLGC_BUTTON;
        case WM_NCHITTEST:
            // Lets the mouse reach the controls the box surrounds.
            if (kind == BS_GROUPBOX) return HTTRANSPARENT;
            break;
        case WM_SETFOCUS:
            st.focus = true;
            Redraw(hwnd);
            // An auto radio button reached with the arrow keys becomes the checked one.
            if (kind == BS_AUTORADIOBUTTON && st.check != BST_CHECKED &&
                (KeyDown(VK_UP) || KeyDown(VK_DOWN) || KeyDown(VK_LEFT) || KeyDown(VK_RIGHT)))
                Click(hwnd, st);
            return 0;
        // Losing the focus cancels a press: the flags are cleared without calling Click, so the
        // later release does nothing.
        case WM_KILLFOCUS:
            st.focus = false;
            st.spaceDown = false;
            EndTracking(st.tracking);
            st.pushed = false;
            Redraw(hwnd);
            return 0;
        case WM_LBUTTONDBLCLK:
            // These kinds report the double click. The others take it as a second press, so two
            // quick clicks on an automatic check box toggle it twice.
            if (IsRadio(kind) || kind == BS_USERBUTTON || kind == BS_OWNERDRAW) {
                Notify(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (kind == BS_GROUPBOX) return 0;
            if (GetFocus() != hwnd) SetFocus(hwnd);
            BeginTracking(hwnd, st.tracking);
            SetPushed(hwnd, st, true);
            return 0;
        case WM_MOUSEMOVE:
            if (st.tracking) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                // The casts keep the sign: with the mouse captured, a point left of or above the
                // button is negative, 0xFFFB being -5.
                POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
                SetPushed(hwnd, st, PtInRect(&rc, p) != 0);
            }
            return 0;
        case WM_LBUTTONUP:
            if (st.tracking) {
                // Cleared first, so a mouse move that follows the release cannot press the button
                // again.
                st.tracking = false;
                ReleaseCapture();
                // pushed follows the mouse during the drag, so it tells whether the release came
                // inside; read it before SetPushed clears it.
                bool inside = st.pushed;
                SetPushed(hwnd, st, false);
                if (inside) Click(hwnd, st);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && kind != BS_GROUPBOX) {
                if (!st.spaceDown) {
                    st.spaceDown = true;
                    SetPushed(hwnd, st, true);
                }
                return 0;
            }
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE && st.spaceDown) {
                st.spaceDown = false;
                SetPushed(hwnd, st, false);
                Click(hwnd, st);
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == ' ') return 0;
            break;
        case BM_GETCHECK: return (IsCheck(kind) || IsRadio(kind)) ? st.check : 0;
        case BM_SETCHECK: {
            if (!IsCheck(kind) && !IsRadio(kind)) return 0;
            UINT v = (UINT)wParam;
            // Values outside the kind's range become checked: 2 on a two-state box gives 1, and so
            // does 7 on a 3-state one.
            if (v > 2 || (v == 2 && kind != BS_3STATE && kind != BS_AUTO3STATE))
                v = v ? BST_CHECKED : BST_UNCHECKED;
            // No notification is sent and no other button is touched, which lets UncheckGroup send
            // this message without setting off further changes.
            if (v != st.check) {
                st.check = v;
                Redraw(hwnd);
            }
            return 0;
        }
        // The check value takes the low two bits: checked, pressed and focused gives 1 + 4 + 8 =
        // 13.
        case BM_GETSTATE: return (LRESULT)(st.check | (st.pushed ? 4 : 0) | (st.focus ? 8 : 0));
        case BM_SETSTATE: SetPushed(hwnd, st, wParam != 0); return 0;
        case BM_SETSTYLE: {
            DWORD style = Style(hwnd);
            // Replaces the low word alone; WS_GROUP, WS_VISIBLE and the other window flags in the
            // high word stay.
            style = (style & ~0xFFFFul) | (DWORD)(wParam & 0xFFFF);
            SetWindowLong(hwnd, GWL_STYLE, (LONG_PTR)style);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace plat::ctl
