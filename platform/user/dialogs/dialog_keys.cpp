// The dialog keyboard interface: Tab and Shift+Tab among tab stops (a radio group counts as one
// stop, entered at its checked button), arrow keys within WS_GROUP groups, mnemonics, Enter for
// the default push button and Esc for Cancel; GetNextDlgTabItem and GetNextDlgGroupItem.
#include <cctype>
#include <vector>

#include "platform/user/dialogs/dialog_internal.h"
#include "platform/user/look.h"

using namespace plat::dlg;

namespace {

std::vector<HWND> Children(HWND dlg) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// A control's own visible and disabled bits: a dialog that is still hidden (during
// WM_INITDIALOG) has its controls reachable all the same.
bool Usable(HWND w) {
    LONG_PTR s = GetWindowLong(w, GWL_STYLE);
    return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

LONG_PTR Style(HWND w) { return GetWindowLong(w, GWL_STYLE); }

// Indices [first, last] of the group holding children[i].
void GroupBounds(const std::vector<HWND> &children, size_t i, size_t &first, size_t &last) {
    first = i;
    while (first > 0 && !(Style(children[first]) & WS_GROUP)) --first;
    last = first;
    while (last + 1 < children.size() && !(Style(children[last + 1]) & WS_GROUP)) ++last;
}

size_t IndexOf(const std::vector<HWND> &children, HWND w) {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == w) return i;
    return children.size();
}

// The checked radio button in the group of children[i], 0 for none.
HWND CheckedInGroup(const std::vector<HWND> &children, size_t i) {
    size_t first, last;
    GroupBounds(children, i, first, last);
    for (size_t k = first; k <= last; ++k)
        if (IsRadio(children[k]) && Usable(children[k]) &&
            SendMessage(children[k], BM_GETCHECK, 0, 0))
            return children[k];
    return 0;
}

bool SameGroup(const std::vector<HWND> &children, size_t a, size_t b) {
    size_t first, last;
    GroupBounds(children, a, first, last);
    return b >= first && b <= last;
}

// The control a mnemonic character selects, starting after the focus; 0 for none.
HWND MnemonicTarget(HWND dlg, char ch, HWND from) {
    auto children = Children(dlg);
    if (children.empty()) return 0;
    size_t start = IndexOf(children, from);
    start = start >= children.size() ? 0 : start + 1;
    ch = (char)std::tolower((unsigned char)ch);
    for (size_t n = 0; n < children.size(); ++n) {
        size_t i = (start + n) % children.size();
        HWND c = children[i];
        if (!IsWindowVisible(c)) continue;
        char text[256] = {};
        GetWindowText(c, text, sizeof text);
        if (look::MnemonicChar(text) != ch) continue;
        UINT code = (UINT)SendMessage(c, WM_GETDLGCODE, 0, 0);
        bool isLabel = (code & DLGC_STATIC) || (IsButtonClass(c) && ButtonType(c) == BS_GROUPBOX);
        if (!isLabel) {
            if (IsWindowEnabled(c)) return c;
            continue;
        }
        if (Style(c) & SS_NOPREFIX && (code & DLGC_STATIC)) continue;
        // A label's mnemonic selects the next control that can take the focus.
        for (size_t k = 1; k < children.size(); ++k) {
            HWND next = children[(i + k) % children.size()];
            UINT nc = (UINT)SendMessage(next, WM_GETDLGCODE, 0, 0);
            if ((nc & DLGC_STATIC) || (IsButtonClass(next) && ButtonType(next) == BS_GROUPBOX))
                continue;
            if (Usable(next)) return next;
            break;
        }
    }
    return 0;
}

// The control Tab moves to, with a radio group taken as one stop.
HWND NextTabStop(HWND dlg, HWND ctl, bool previous) {
    auto children = Children(dlg);
    size_t from = IndexOf(children, ctl);
    HWND cur = ctl;
    for (size_t guard = 0; guard <= children.size(); ++guard) {
        HWND next = GetNextDlgTabItem(dlg, cur, previous);
        if (!next || next == ctl) return next;
        size_t ni = IndexOf(children, next);
        if (IsRadio(next)) {
            // Skip the rest of the group being left.
            if (from < children.size() && IsRadio(ctl) && SameGroup(children, from, ni)) {
                cur = next;
                continue;
            }
            HWND checked = CheckedInGroup(children, ni);
            if (checked) return checked;
        }
        return next;
    }
    return ctl;
}

void PressDefault(HWND dlg) {
    int id = IDOK;
    HWND button = DefaultButton(dlg, &id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, (WPARAM)(WORD)id, MAKELPARAM(button, BN_CLICKED));
}

}  // namespace

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    auto children = Children(dlg);
    if (children.empty()) return 0;
    size_t n = children.size();
    size_t at = ctl ? IndexOf(children, DialogChild(dlg, ctl) ? DialogChild(dlg, ctl) : ctl) : n;
    for (size_t k = 1; k <= n; ++k) {
        size_t i;
        if (at >= n)
            i = previous ? n - k : k - 1;
        else
            i = previous ? (at + n - k) % n : (at + k) % n;
        HWND c = children[i];
        if ((Style(c) & WS_TABSTOP) && Usable(c)) return c;
    }
    return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    auto children = Children(dlg);
    HWND own = DialogChild(dlg, ctl) ? DialogChild(dlg, ctl) : ctl;
    size_t i = IndexOf(children, own);
    if (i >= children.size()) return 0;
    size_t first, last;
    GroupBounds(children, i, first, last);
    size_t count = last - first + 1;
    for (size_t k = 1; k < count; ++k) {
        size_t j =
            previous ? first + (i - first + count - k) % count : first + (i - first + k) % count;
        if (Usable(children[j])) return children[j];
    }
    return own;
}

BOOL IsDialogMessage(HWND dlg, MSG *msg) {
    if (!dlg || !msg || !IsWindow(dlg)) return FALSE;
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;

    UINT m = msg->message;
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) {
        HWND focus = GetFocus();
        HWND ctl = DialogChild(dlg, focus);
        UINT code = focus ? (UINT)SendMessage(focus, WM_GETDLGCODE, msg->wParam, (LPARAM)msg) : 0;
        if (code & DLGC_WANTMESSAGE) {
            // The control wants every key (e.g. a multi-line edit's Enter).
        } else if (m == WM_KEYDOWN) {
            switch (msg->wParam) {
                case VK_TAB:
                    if (code & DLGC_WANTTAB) break;
                    if (HWND next = NextTabStop(dlg, ctl, GetKeyState(VK_SHIFT) < 0))
                        FocusControl(dlg, next);
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    if ((code & DLGC_WANTARROWS) || !ctl) break;
                    bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                    HWND next = GetNextDlgGroupItem(dlg, ctl, back);
                    if (next && next != ctl) {
                        FocusControl(dlg, next);
                        if (IsRadio(next)) ClickButton(dlg, next);
                    }
                    return TRUE;
                }
                case VK_RETURN: PressDefault(dlg); return TRUE;
                case VK_ESCAPE: {
                    HWND cancel = GetDlgItem(dlg, IDCANCEL);
                    if (cancel && !IsWindowEnabled(cancel)) return TRUE;
                    SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
                    return TRUE;
                }
                default: break;
            }
        } else {
            char ch = (char)msg->wParam;
            bool plain = m == WM_CHAR;
            // The characters of the keys handled above never reach a control that did not ask.
            if (plain && ch == '\t' && !(code & DLGC_WANTTAB)) return TRUE;
            if (plain && (ch == '\r' || ch == 0x1B)) return TRUE;
            // A plain letter is a mnemonic only where the control does not take characters.
            if (!(plain && (code & DLGC_WANTCHARS)) && std::isprint((unsigned char)ch) &&
                ch != ' ') {
                if (HWND target = MnemonicTarget(dlg, ch, ctl)) {
                    if (IsButtonClass(target) && ButtonType(target) != BS_GROUPBOX) {
                        if (!IsPushButton(target)) FocusControl(dlg, target);
                        ClickButton(dlg, target);
                    } else {
                        FocusControl(dlg, target);
                    }
                    return TRUE;
                }
                if (plain && !(code & DLGC_WANTCHARS)) return TRUE;  // swallowed, as a dialog does
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
