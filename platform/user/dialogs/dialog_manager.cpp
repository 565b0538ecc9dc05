// The dialog manager: the "Dialog" window class and DefDlgProc, template expansion into a
// dialog window and its controls (dialog units from the dialog font's base units), the modal
// loop of DialogBox, modeless dialogs, EndDialog and the base-unit functions.
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/user/dialogs/dialog_internal.h"
#include "platform/user/system_classes.h"

namespace plat::dlg {

namespace {

// The map is built on first use. It holds shared pointers so that a caller such as RunModal or
// DefDlgProc can keep a state alive after its entry is erased.
std::map<HWND, std::shared_ptr<DialogState>> &States() {
    static std::map<HWND, std::shared_ptr<DialogState>> states;
    return states;
}

// The state of the dialog being created: messages sent during CreateWindow find it here
// before its handle is known.
std::shared_ptr<DialogState> s_creating;

}  // namespace

// The pointer is borrowed. Code that sends messages able to destroy the dialog and reads the state
// afterwards has to hold the result of FindShared instead.
DialogState *Find(HWND hwnd) { return FindShared(hwnd).get(); }

std::shared_ptr<DialogState> FindShared(HWND hwnd) {
    auto &states = States();
    auto it = states.find(hwnd);
    if (it != states.end()) {
        if (IsWindow(hwnd)) return it->second;
        states.erase(it);  // a handle reused after a destroy we did not see
        return nullptr;
    }
    // Binds the state being created to the first unknown handle looked up, normally by DefDlgProc
    // on the new window's first message. Once hwnd is set, later lookups of other windows no
    // longer match.
    if (s_creating && !s_creating->hwnd && hwnd) {
        s_creating->hwnd = hwnd;
        states[hwnd] = s_creating;
        return s_creating;
    }
    return nullptr;
}

// Climbs only while the window has WS_CHILD, so a popup is its own top level even when it has an
// owner; 0 gives 0.
HWND TopLevel(HWND hwnd) {
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(hwnd);
        if (!parent) break;
        hwnd = parent;
    }
    return hwnd;
}

// Climbs from hwnd until the parent is dlg, so the edit inside a combo box yields the combo box.
// The dialog itself yields 0.
HWND DialogChild(HWND dlg, HWND hwnd) {
    while (hwnd && hwnd != dlg) {
        HWND parent = GetParent(hwnd);
        if (parent == dlg) return hwnd;
        if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return 0;
        hwnd = parent;
    }
    return 0;
}

// Measures on the screen DC, and puts the old font back before the DC is released. x and y always
// come out positive, since callers scale every coordinate by them.
void BaseUnitsOf(HFONT font, int &x, int &y) {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The average width of the letters, which lays out proportional faces better than the
    // face's nominal average width.
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE sz{};
    GetTextExtentPoint(dc, kLetters, 52, &sz);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    // Divides the width of 52 letters by 52, rounding to nearest: 390 pixels give 390 / 26 = 15,
    // then (15 + 1) / 2 = 8, while 364 give (14 + 1) / 2 = 7.
    x = sz.cx > 0 ? (sz.cx / 26 + 1) / 2 : tm.tmAveCharWidth;
    y = tm.tmHeight;
    if (x <= 0) x = 8;
    if (y <= 0) y = 16;
}

// Builds the window hidden, then its controls, then sends WM_INITDIALOG and settles the focus. A
// modal dialog is returned still hidden, for RunModal to show. The result is 0 when a window
// cannot be created or the procedure destroys the dialog while initializing.
HWND CreateFromTemplate(HINSTANCE inst, const rc::DialogTemplate &t, HWND owner, DLGPROC proc,
                        LPARAM init, bool modal, bool unitsArePixels) {
    auto state = std::make_shared<DialogState>();
    state->proc = proc;
    state->modal = modal;
    state->owner = TopLevel(owner);

    if (!t.fontName.empty()) {
        // A negative height asks for the character height without internal leading. 8 points at 96
        // dots per inch give MulDiv(8, 96, 72) = 11, so -11; a missing or negative size counts as
        // 8 points.
        int height = -MulDiv(t.fontPoints > 0 ? t.fontPoints : 8, 96, 72);
        // Dialog text is bold in this look, as the system font is.
        state->font =
            CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, t.fontName.c_str());
        state->ownsFont = state->font != 0;
    }
    // Must follow the font's creation, because px and py below scale by these units. A horizontal
    // unit is a quarter of baseX and a vertical one an eighth of baseY: with units of 8 and 16, a
    // 50 by 14 button becomes 100 by 28 pixels.
    BaseUnitsOf(state->font, state->baseX, state->baseY);
    auto px = [&](int v) { return unitsArePixels ? v : MulDiv(v, state->baseX, 4); };
    auto py = [&](int v) { return unitsArePixels ? v : MulDiv(v, state->baseY, 8); };

    // Visibility is held back so that the user does not see the window before its controls exist
    // and WM_INITDIALOG has run.
    DWORD style = t.style & ~(DWORD)WS_VISIBLE;
    DWORD exStyle = t.exStyle;
    if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (t.style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;

    HMENU menu = 0;
    if (!t.menu.empty() && !(style & WS_CHILD)) menu = LoadMenu(inst, t.menu.c_str());

    // The template gives the client area; the window adds its frame, caption and menu.
    RECT r{0, 0, px(t.cx), py(t.cy)};
    // The adjusted left and top are zero or negative, so adding them to the position puts the
    // client area, not the frame, at the template's coordinates. With a left edge of -3, a
    // position of 10 becomes 7.
    AdjustWindowRectEx(&r, style, menu != 0, exStyle);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = px(t.x) + r.left, y = py(t.y) + r.top;
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    if (style & WS_CHILD) {
        x = px(t.x);
        y = py(t.y);
    } else if (t.style & DS_CENTER) {
        RECT around{0, 0, screenW, screenH};
        // A hidden or minimized owner has no useful rectangle to centre on, so the screen is used
        // instead.
        if (state->owner && IsWindowVisible(state->owner) && !IsIconic(state->owner))
            GetWindowRect(state->owner, &around);
        x = around.left + (around.right - around.left - w) / 2;
        y = around.top + (around.bottom - around.top - h) / 2;
    } else if (!(t.style & DS_ABSALIGN) && state->owner) {
        // Positions are relative to the owner's client area.
        POINT origin{0, 0};
        ClientToScreen(state->owner, &origin);
        x += origin.x;
        y += origin.y;
    }
    if (!(style & WS_CHILD)) {
        // Keep the whole dialog on the screen.
        if (x + w > screenW) x = screenW - w;
        if (y + h > screenH) y = screenH - h;
        // Tested after the right and bottom edges, so a dialog larger than the screen keeps its
        // top left corner in view: 700 wide on 640 gives -60 above and then 0 here.
        if (x < 0) x = 0;
        if (y < 0) y = 0;
    }

    const char *cls = t.className.empty() ? "Dialog" : t.className.c_str();
    HWND parent = (style & WS_CHILD) ? owner : state->owner;
    auto previous = s_creating;
    // Set before CreateWindowEx because that call already sends messages, for which DefDlgProc
    // needs the state. The earlier value is restored afterwards, so a dialog created from inside
    // another's creation does not lose the outer one.
    s_creating = state;
    HWND dlg = CreateWindowEx(exStyle, cls, t.caption.c_str(), style, x, y, w, h, parent, menu,
                              inst, nullptr);
    s_creating = previous;
    if (!dlg) {
        std::fprintf(stderr, "dialog: cannot create a window of class \"%s\"\n", cls);
        // If the window got as far as WM_NCDESTROY, that handler has already deleted the font and
        // cleared ownsFont, so it is not deleted twice.
        if (state->ownsFont) DeleteObject(state->font);
        if (menu) DestroyMenu(menu);
        return 0;
    }
    // The state is still unbound if nothing looked it up during creation, as can happen when the
    // template names a class with another window procedure.
    if (!state->hwnd) {
        state->hwnd = dlg;
        States()[dlg] = state;
    }
    SetWindowLong(dlg, DWL_DLGPROC, (LONG_PTR)proc);

    for (const auto &item : t.items) {
        DWORD cstyle = item.style | WS_CHILD;
        // WS_EX_NOPARENTNOTIFY spares the dialog a WM_PARENTNOTIFY for each control. The id is cut
        // to 16 bits, so -1 is stored as 0xFFFF, and GetDlgItem compares ids the same way.
        HWND ctl = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(),
                                  item.text.c_str(), cstyle, px(item.x), py(item.y), px(item.cx),
                                  py(item.cy), dlg, (HMENU)(WORD)item.id, inst, nullptr);
        if (!ctl) {
            std::fprintf(stderr, "dialog: cannot create a control of class \"%s\" (id %d)\n",
                         item.className.c_str(), item.id);
            // One missing control fails the whole dialog. Destroying the window also leads to
            // WM_NCDESTROY, where DefDlgProc frees the font and drops the state.
            DestroyWindow(dlg);
            return 0;
        }
        if (state->font) SendMessage(ctl, WM_SETFONT, (WPARAM)state->font, FALSE);
    }

    // Found before WM_INITDIALOG because it is that message's wParam. The search reads the
    // controls' own style bits, so it works while the dialog is hidden.
    HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
    if (state->font) SendMessage(dlg, WM_SETFONT, (WPARAM)state->font, FALSE);
    HWND before = GetFocus();
    BOOL setDefaultFocus = (BOOL)SendMessage(dlg, WM_INITDIALOG, (WPARAM)first, init);
    if (!IsWindow(dlg)) return 0;  // the procedure destroyed its dialog
    HWND now = GetFocus();
    // TRUE from the procedure means the first tab stop gets the focus. After FALSE, a focus the
    // procedure moved into the dialog is remembered, so that showing or activating the window does
    // not override it.
    if (setDefaultFocus) {
        state->focus = first;
        if (first) FocusControl(dlg, first);
    } else if (now != before && DialogChild(dlg, now)) {
        state->focus = DialogChild(dlg, now);  // the procedure chose the focus
    }
    if (t.style & WS_VISIBLE && !modal && !state->ended) ShowWindow(dlg, SW_SHOWNORMAL);
    // Showing the window may have left the focus elsewhere. Modal dialogs are skipped here because
    // RunModal does the same after its own ShowWindow.
    if (!modal && state->focus && GetFocus() != state->focus && IsWindowVisible(dlg))
        SetFocus(state->focus);
    return dlg;
}

// Runs the loop until EndDialog marks the state, the window disappears or WM_QUIT arrives, then
// destroys the window. The shared state is held throughout, so ended and result can be read even
// after WM_NCDESTROY has erased the map entry.
int RunModal(HWND dlg, bool taskModal) {
    auto state = FindShared(dlg);
    if (!state) return -1;
    // Disable the owner (or, task modal, every enabled top-level window) for the loop.
    std::vector<HWND> disabled;
    if (taskModal) {
        EnumWindows(
            [](HWND w, LPARAM data) -> BOOL {
                auto *list = reinterpret_cast<std::vector<HWND> *>(data);
                // Only windows enabled now are collected, so those an outer modal dialog has
                // already disabled stay disabled when this loop ends.
                if (IsWindowEnabled(w) && IsWindowVisible(w)) list->push_back(w);
                return TRUE;
            },
            (LPARAM)&disabled);
        std::erase(disabled, dlg);
    } else if (state->owner && IsWindowEnabled(state->owner)) {
        disabled.push_back(state->owner);
    }
    for (HWND w : disabled) EnableWindow(w, FALSE);

    // The procedure may have called EndDialog during WM_INITDIALOG. The dialog is then never
    // shown, the loop does not run, and the result is still returned.
    if (!state->ended) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        if (IsWindow(dlg)) {
            SetActiveWindow(dlg);
            HWND want = state->focus ? state->focus : GetNextDlgTabItem(dlg, 0, FALSE);
            if (want && IsWindow(want) && GetFocus() != want) SetFocus(want);
        }
    }
    bool idleSent = false;
    bool quit = false;
    int quitCode = 0;
    while (!state->ended && IsWindow(dlg)) {
        MSG msg;
        // Peeking without removing tells whether GetMessage would have to wait, which is the
        // moment the owner is told about.
        if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
            // Tell the owner the dialog waits for input (once per idle spell).
            if (!idleSent && state->owner && IsWindow(state->owner) &&
                !(GetWindowLong(dlg, GWL_STYLE) & DS_NOIDLEMSG))
                SendMessage(state->owner, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)dlg);
            idleSent = true;
            // The owner's WM_ENTERIDLE handler can end or destroy the dialog, so this is tested
            // again before GetMessage can block.
            if (state->ended || !IsWindow(dlg)) break;
        }
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;  // WM_QUIT ends the dialog; it is posted again for the outer loop
            quitCode = (int)msg.wParam;
            break;
        }
        idleSent = false;
        // FALSE means the message belongs to a window outside the dialog. It is dispatched here,
        // so the thread's other windows go on painting and working.
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The owner is enabled again before the dialog goes, so the activation returns to it.
    for (HWND w : disabled)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    // A result set by EndDialog wins even if WM_QUIT came too. Otherwise WM_QUIT gives 0, and a
    // window destroyed without EndDialog gives -1.
    int result = state->ended ? state->result : (quit ? 0 : -1);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    // Without an owner, as a task modal box may be, activation goes to the first window that was
    // disabled.
    if (!disabled.empty() && IsWindow(disabled.front()) && IsWindowVisible(disabled.front()))
        SetActiveWindow(state->owner ? state->owner : disabled.front());
    if (quit) PostQuitMessage(quitCode);
    return result;
}

// The comparison ignores case. A longer class name is cut to 15 characters, which still cannot
// equal "button".
bool IsButtonClass(HWND hwnd) {
    char cls[16] = {};
    GetClassName(hwnd, cls, sizeof cls);
    return strcasecmp(cls, "button") == 0;
}

UINT ButtonType(HWND hwnd) { return (UINT)(GetWindowLong(hwnd, GWL_STYLE) & 0x0F); }

// The class is tested first because the low four style bits mean something else in other window
// classes.
bool IsRadio(HWND hwnd) {
    if (!IsButtonClass(hwnd)) return false;
    UINT t = ButtonType(hwnd);
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

bool IsPushButton(HWND hwnd) {
    if (!IsButtonClass(hwnd)) return false;
    UINT t = ButtonType(hwnd);
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

// Only the automatic kinds change their check mark here; for the others the dialog procedure has
// to react to BN_CLICKED. A disabled button does nothing.
void ClickButton(HWND dlg, HWND button) {
    if (!IsWindowEnabled(button)) return;
    UINT type = ButtonType(button);
    if (type == BS_AUTOCHECKBOX) {
        SendMessage(button, BM_SETCHECK, SendMessage(button, BM_GETCHECK, 0, 0) ? 0 : 1, 0);
    } else if (type == BS_AUTO3STATE) {
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, grayed.
        SendMessage(button, BM_SETCHECK, (SendMessage(button, BM_GETCHECK, 0, 0) + 1) % 3, 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        // Clear the other automatic radio buttons of the group.
        HWND w = button;
        do {
            if (w != button && IsButtonClass(w) && ButtonType(w) == BS_AUTORADIOBUTTON)
                SendMessage(w, BM_SETCHECK, 0, 0);
            // Steps through the usable members of the group. If there is no other, the call
            // returns the button itself and the loop ends after one pass.
            w = GetNextDlgGroupItem(dlg, w, FALSE);
        } while (w && w != button);
        SendMessage(button, BM_SETCHECK, 1, 0);
    }
    // Sent after the check marks have changed, so a procedure that calls IsDlgButtonChecked sees
    // the new state. The id is in wParam, with the handle and the code packed into lParam.
    SendMessage(dlg, WM_COMMAND, (WPARAM)GetDlgCtrlID(button), MAKELPARAM(button, BN_CLICKED));
}

void FocusControl(HWND dlg, HWND ctl) {
    if (!ctl) return;
    SetFocus(ctl);
    // Start 0 and end 0xFFFF select the whole text, packed into lParam with the start in the low
    // word.
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    // The direct child is remembered, so focus inside a compound control returns to that control
    // as a whole.
    if (DialogState *s = Find(dlg)) s->focus = DialogChild(dlg, ctl) ? DialogChild(dlg, ctl) : ctl;
}

// The id is reported even when no button has it and 0 is returned, so PressDefault can still send
// the command.
HWND DefaultButton(HWND dlg, int *idOut) {
    HWND focus = DialogChild(dlg, GetFocus());
    if (focus && IsPushButton(focus)) {
        if (idOut) *idOut = GetDlgCtrlID(focus);
        return focus;
    }
    LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) {
        // The low word is sign-extended, so 0xFFFF becomes -1 again.
        int id = (int)(INT16)LOWORD(def);
        if (idOut) *idOut = id;
        return GetDlgItem(dlg, id);
    }
    if (idOut) *idOut = IDOK;
    return GetDlgItem(dlg, IDOK);
}

namespace {

// The brush the dialog's background and its controls get when the procedure gives none.
LRESULT DefaultCtlColor(HDC hdc, UINT type) {
    if (type == CTLCOLOR_SCROLLBAR) return (LRESULT)GetSysColorBrush(COLOR_SCROLLBAR);
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    return (LRESULT)GetSysColorBrush(COLOR_WINDOW);
}

// The default push button found from the buttons' own styles (BM_SETSTYLE changes them).
int StyledDefault(HWND dlg) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsButtonClass(c)) continue;
        if ((SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) ||
            ButtonType(c) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(c);
    }
    return 0;
}

}  // namespace

}  // namespace plat::dlg

using namespace plat::dlg;

// Offers each message to the dialog procedure first and runs the default handling only if the
// procedure declines it and the window still exists.
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto keep = FindShared(dlg);  // alive for the whole call, even across a DestroyWindow
    DialogState *s = keep.get();
    if (s && s->proc) {
        // Cleared so that a procedure returning TRUE without setting a result yields 0. A message
        // sent to the same dialog from inside the procedure clears it again, so the result has to
        // be set after such calls.
        SetWindowLong(dlg, DWL_MSGRESULT, 0);
        BOOL r = s->proc(dlg, msg, wParam, lParam);
        switch (msg) {
            case WM_CTLCOLOR:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
            case WM_INITDIALOG:
                // For these messages the return value is itself the answer, such as a brush for
                // WM_CTLCOLOR. WM_INITDIALOG returns even FALSE, because the default below would
                // turn it into TRUE and CreateFromTemplate would then move the focus.
                if (r || msg == WM_INITDIALOG) return r;
                break;
            default:
                if (r) return IsWindow(dlg) ? GetWindowLong(dlg, DWL_MSGRESULT) : 0;
        }
        if (!IsWindow(dlg)) return 0;
    }
    switch (msg) {
        case WM_INITDIALOG: return TRUE;
        case WM_CTLCOLOR: return DefaultCtlColor((HDC)wParam, HIWORD(lParam));
        case WM_ERASEBKGND: {
            HDC hdc = (HDC)wParam;
            UINT type = s ? s->ctlColorType : CTLCOLOR_DLG;
            HBRUSH brush =
                (HBRUSH)SendMessage(dlg, WM_CTLCOLOR, (WPARAM)hdc, MAKELPARAM(dlg, type));
            if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
            RECT r;
            GetClientRect(dlg, &r);
            FillRect(hdc, &r, brush);
            return 1;
        }
        case WM_CLOSE: {
            // Closing (system menu Close, Alt+F4) is Cancel, which the procedure ends the dialog
            // on.
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            // A disabled Cancel button blocks closing, while a dialog with no Cancel button still
            // gets the command, with a handle of 0.
            if (cancel && !IsWindowEnabled(cancel)) return 0;
            PostMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
            return 0;
        }
        case WM_GETFONT: return s ? (LRESULT)s->font : 0;
        case WM_SETFONT: return 0;
        case DM_GETDEFID: {
            int id = s && s->defId ? s->defId : StyledDefault(dlg);
            // Without the DC_HASDEFID mark, DefaultButton falls back to IDOK.
            if (s && s->defId == 0 && id == 0) return 0;
            return MAKELRESULT(id, DC_HASDEFID);
        }
        case DM_SETDEFID: {
            int newId = (int)(INT16)(WORD)wParam;
            // The old default loses its style before the new one gains it, so two buttons are not
            // drawn as default. Controls that are not push buttons keep their style, but the new
            // id is recorded all the same.
            int oldId = s && s->defId ? s->defId : StyledDefault(dlg);
            if (oldId && oldId != newId)
                if (HWND old = GetDlgItem(dlg, oldId); old && IsPushButton(old))
                    SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            if (HWND now = GetDlgItem(dlg, newId); now && IsPushButton(now))
                SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            if (s) s->defId = newId;
            return TRUE;
        }
        case WM_NEXTDLGCTL: {
            // With lParam set, wParam is the control's handle; otherwise it is a direction, 0 for
            // the next tab stop and nonzero for the previous one.
            HWND target = lParam
                              ? (HWND)wParam
                              : GetNextDlgTabItem(dlg, DialogChild(dlg, GetFocus()), wParam != 0);
            FocusControl(dlg, target);
            return 0;
        }
        case WM_ACTIVATE:
            if (s) {
                if (LOWORD(wParam) == WA_INACTIVE) {
                    // Saved on deactivation so that the branch below can put the focus back on the
                    // same control.
                    if (HWND f = DialogChild(dlg, GetFocus())) s->focus = f;
                } else if (!IsIconic(dlg)) {
                    HWND f = s->focus && IsWindow(s->focus) ? s->focus
                                                            : GetNextDlgTabItem(dlg, 0, FALSE);
                    if (f) SetFocus(f);
                }
            }
            return 0;
        case WM_SETFOCUS:
            if (s) {
                HWND f =
                    s->focus && IsWindow(s->focus) ? s->focus : GetNextDlgTabItem(dlg, 0, FALSE);
                // The dialog passes the focus on to a control; the test against dlg keeps it from
                // setting the focus to itself again.
                if (f && f != dlg) SetFocus(f);
            }
            return 0;
        case WM_NCDESTROY: {
            // The default handling runs first, then the font and the map entry go. The pointer s
            // stays valid after the erase because keep still owns the state.
            LRESULT r = DefWindowProc(dlg, msg, wParam, lParam);
            if (s) {
                if (s->ownsFont && s->font) DeleteObject(s->font);
                s->ownsFont = false;
                States().erase(dlg);
            }
            return r;
        }
    }
    return DefWindowProc(dlg, msg, wParam, lParam);
}

// Returns -1 when the template is missing or the dialog cannot be created, so a procedure that
// ends with -1 looks the same to the caller.
int DialogBoxParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
    const rc::DialogTemplate *t = rc::FindDialog(templateName);
    if (!t) {
        std::fprintf(
            stderr, "dialog: no dialog template \"%s\"\n",
            IS_INTRESOURCE(templateName) ? rc::ResourceKey(templateName).c_str() : templateName);
        return -1;
    }
    HWND dlg = CreateFromTemplate(inst, *t, owner, proc, init, true, false);
    if (!dlg) return -1;
    // DS_SYSMODAL disables the other enabled, visible top-level windows instead of just the owner.
    return RunModal(dlg, (t->style & DS_SYSMODAL) != 0);
}

int DialogBox(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(inst, templateName, owner, proc, 0);
}

// Returns at once, so the caller's own message loop has to pass messages to IsDialogMessage for
// Tab, Enter and mnemonics to work.
HWND CreateDialogParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
    const rc::DialogTemplate *t = rc::FindDialog(templateName);
    if (!t) {
        std::fprintf(
            stderr, "dialog: no dialog template \"%s\"\n",
            IS_INTRESOURCE(templateName) ? rc::ResourceKey(templateName).c_str() : templateName);
        return 0;
    }
    return CreateFromTemplate(inst, *t, owner, proc, init, false, false);
}

HWND CreateDialog(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(inst, templateName, owner, proc, 0);
}

void EndDialog(HWND dlg, int result) {
    DialogState *s = Find(dlg);
    if (!s) return;
    if (!s->modal) {
        // A modeless dialog has no loop to leave: ending it destroys it.
        DestroyWindow(dlg);
        return;
    }
    // Only marks the state; RunModal destroys the window once its loop sees the mark. The
    // procedure can therefore carry on after EndDialog with its window intact, and a second call
    // before that replaces the result.
    s->ended = true;
    s->result = result;
    PostMessage(dlg, WM_NULL, 0, 0);  // wakes the modal loop if it waits
}

DWORD GetDialogBaseUnits() {
    int x, y;
    BaseUnitsOf(0, x, y);
    // Width in the low word and height in the high word: 8 by 16 gives 0x00100008.
    return MAKELONG(x, y);
}

// Converts with the dialog's own font units, or the system font's if dlg is not a dialog. With
// units of 8 and 16, left 10 becomes 20 and bottom 24 becomes 48.
void MapDialogRect(HWND dlg, RECT *r) {
    int bx = 8, by = 16;
    if (DialogState *s = Find(dlg)) {
        bx = s->baseX;
        by = s->baseY;
    } else {
        BaseUnitsOf(0, bx, by);
    }
    r->left = MulDiv(r->left, bx, 4);
    r->right = MulDiv(r->right, bx, 4);
    r->top = MulDiv(r->top, by, 8);
    r->bottom = MulDiv(r->bottom, by, 8);
}

void plat::RegisterDialogClasses() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    // Reserves the window's extra bytes that hold DWL_MSGRESULT and DWL_DLGPROC, which DefDlgProc
    // and CreateFromTemplate write. The class has no background brush, since WM_ERASEBKGND paints
    // it.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "Dialog";
    RegisterClass(&wc);
    RegisterMessageBoxClass();
}
