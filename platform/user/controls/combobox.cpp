// The "combobox" control: simple (edit field over a list), drop-down (edit field and a button
// that opens a popup list) and drop-down list (a field showing the selection and the button).
// The edit field is the combo's first child (class "edit", so a parent can find and subclass
// it); the list is a child "listbox" (simple) or a popup "ComboLBox". CB_* messages go to the
// list, WM_SETTEXT / WM_GETTEXT to the field, and WM_CTLCOLOR from the parts passes through
// here on its way to the parent.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/user/controls/control_util.h"
#include "platform/user/controls/controls_internal.h"
#include "platform/user/look.h"

namespace plat::ctl {
namespace {

// Joins an edit field and a list box into one control, with a ComboState per combo holding their
// handles. OnCreate builds the parts and Layout places them. The selection lives in the list:
// keys, clicks and CB_* messages change it there, and SelectionToField then brings the field into
// line. The parts report back through WM_COMMAND, where OnCommand turns their codes into CBN_*
// notifications for the parent. DropDown and CloseUp are the pair that opens and closes the popup,
// and they alone change the dropped flag and the mouse capture.
constexpr int kEditId = 1001;
// Given to the list of a simple combo; the popup list is created with no id. OnCommand tells the
// parts apart by handle, not by these ids.
constexpr int kListId = 1000;

struct ComboState {
    int kind = CBS_SIMPLE;
    // Stays 0 for a drop-down list, and the handlers test it to choose between passing work to the
    // field and working from the list's selection.
    HWND edit = 0;
    HWND list = 0;
    HFONT font = 0;
    // Height of the closed field: the text height plus 8, worked out again when the font changes.
    int fieldH = 20;
    // Full height asked for at creation, field included. It is kept here because a drop-down
    // combo's own window shrinks to fieldH.
    int dropH = 100;
    bool dropped = false;
    // Focus of the combo as a whole, the edit field included, so CBN_SETFOCUS goes out once and
    // not again as focus moves between the parts.
    bool focus = false;
    bool settingText = false;  // our own changes to the field are not "typing"
    bool extendedUI = false;
    bool buttonDown = false;
    DWORD closedAt = 0;  // tick when a choice closed the list (for CBN_DBLCLK)
    // Says that closedAt holds a choice not yet used up by a double click.
    bool chose = false;
};
StateMap<ComboState> s_combo;

int ButtonW() { return GetSystemMetrics(SM_CXVSCROLL); }

// The button fills the right end of the field: a client width of 200 and a scroll bar width of 16
// give 184 to 200.
RECT ButtonRect(HWND hwnd, const ComboState &st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return RECT{rc.right - ButtonW(), 0, rc.right, st.fieldH};
}

// Negative when nothing is selected; callers test for that before using it as an index.
int ListSel(const ComboState &st) { return (int)SendMessage(st.list, LB_GETCURSEL, 0, 0); }

std::string ItemText(const ComboState &st, int i) {
    int n = (int)SendMessage(st.list, LB_GETTEXTLEN, (WPARAM)i, 0);
    // A bad index gives a negative length and so an empty string. Otherwise the buffer has one
    // extra byte for the terminator, cut off again at the end.
    if (n < 0) return {};
    std::string s((size_t)n + 1, '\0');
    SendMessage(st.list, LB_GETTEXT, (WPARAM)i, (LPARAM)s.data());
    s.resize((size_t)n);
    return s;
}

// Puts the list's selection into the field (selected, as after a choice).
void SelectionToField(HWND hwnd, ComboState &st) {
    int i = ListSel(st);
    if (st.edit) {
        // Setting the text makes the field report EN_CHANGE. Without this flag OnCommand would
        // take that for typing, clear the list's selection and send CBN_EDITCHANGE.
        st.settingText = true;
        SetWindowText(st.edit, i >= 0 ? ItemText(st, i).c_str() : "");
        // The message packs start and end into one lParam; 0 and -1 select the whole text.
        SendMessage(st.edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
        st.settingText = false;
    } else {
        // With no edit field, Paint draws the selected item itself, so repainting the field's
        // strip is enough.
        RECT r{0, 0, 0, 0};
        GetClientRect(hwnd, &r);
        r.bottom = st.fieldH;
        InvalidateRect(hwnd, &r, FALSE);
    }
}

// A simple combo gives the list whatever height the field leaves: 100 in total with a field of 24
// leaves 76, and less than the field leaves 0. The popup list is not placed here, since DropDown
// positions it at each opening.
void Layout(HWND hwnd, ComboState &st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (st.kind == CBS_SIMPLE) {
        if (st.edit) MoveWindow(st.edit, 0, 0, rc.right, st.fieldH, TRUE);
        if (st.list)
            MoveWindow(st.list, 0, st.fieldH, rc.right, std::max(0, (int)rc.bottom - st.fieldH),
                       TRUE);
        return;
    }
    // Stops 2 pixels short of the button; Paint fills that gap.
    if (st.edit)
        MoveWindow(st.edit, 0, 0, std::max(0, (int)rc.right - ButtonW() - 2), st.fieldH, TRUE);
}

void CloseUp(HWND hwnd, ComboState &st, bool chosen) {
    if (!st.dropped) return;
    // Cleared before anything else, so a nested call from a focus change or from the parent's
    // CBN_CLOSEUP handler returns at the test above.
    st.dropped = false;
    ReleaseCapture();
    ShowWindow(st.list, SW_HIDE);
    // chosen does no more than note the time for a later double click. The list keeps its current
    // selection either way, so dismissing does not bring back an earlier one.
    if (chosen) {
        st.chose = true;
        st.closedAt = GetTickCount();
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_CLOSEUP);
    if (st.edit && GetFocus() == st.edit) SendMessage(st.edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

void DropDown(HWND hwnd, ComboState &st) {
    if (st.kind == CBS_SIMPLE || st.dropped) return;
    // Sent before the items are counted, so a parent may fill the list in its handler and still
    // get the right height.
    Notify(hwnd, CBN_DROPDOWN);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // At least two field heights, then trimmed to the items. With dropH 100 and fieldH 24 this is
    // 76, and three items of 16 bring it down to 50. An empty list keeps 76.
    int h = std::max(st.dropH - st.fieldH, 2 * st.fieldH);
    int items = (int)SendMessage(st.list, LB_GETCOUNT, 0, 0);
    int ih = (int)SendMessage(st.list, LB_GETITEMHEIGHT, 0, 0);
    if (ih > 0 && items > 0) h = std::min(h, items * ih + 2);
    // The popup is placed in screen coordinates just below the combo. It is shown without
    // activation, so the program's window stays the active one.
    SetWindowPos(st.list, HWND_TOP, wr.left, wr.bottom, wr.right - wr.left, h,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    int sel = ListSel(st);
    if (sel >= 0) SendMessage(st.list, LB_SETTOPINDEX, (WPARAM)sel, 0);
    st.dropped = true;
    // Keys must go on arriving at the combo or its field while the list is open, because OnKeyDown
    // passes the arrows on to the list.
    if (GetFocus() != hwnd && GetFocus() != st.edit) SetFocus(st.edit ? st.edit : hwnd);
    // Capture brings the list mouse input from outside its own area too. CloseUp releases it, so
    // the two calls must stay paired.
    SetCapture(st.list);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Steps the selection while the list is closed (arrows, type-ahead on a drop-down list).
void StepTo(HWND hwnd, ComboState &st, int i) {
    int n = (int)SendMessage(st.list, LB_GETCOUNT, 0, 0);
    if (n == 0) return;
    // Callers may pass an index out of range: with 5 items, 9 becomes 4 and -1 becomes 0. If the
    // result is the current item, nothing is sent.
    i = std::clamp(i, 0, n - 1);
    if (i == ListSel(st)) return;
    SendMessage(st.list, LB_SETCURSEL, (WPARAM)i, 0);
    SelectionToField(hwnd, st);
    // Setting the selection by message brings no LBN_SELCHANGE from the list, so the parent is
    // told here, after the field shows the new text.
    Notify(hwnd, CBN_SELCHANGE);
}

void Paint(HWND hwnd, ComboState &st, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The field and the list cover a simple combo and paint themselves.
    if (st.kind == CBS_SIMPLE) return;
    HBRUSH brush = CtlColor(hwnd, hdc, CTLCOLOR_EDIT);
    RECT field{0, 0, rc.right, st.fieldH};
    if (st.kind == CBS_DROPDOWN) {
        // The edit field paints itself; the gap before the button takes the parent's brush.
        RECT gap{std::max(0, (int)rc.right - ButtonW() - 2), 0, rc.right - ButtonW(), st.fieldH};
        FillRect(hdc, &gap, brush);
    } else {
        // One pixel wider than the space left of the button, so the frame's right line falls under
        // the button's edge: with the button at 184 the box ends at 185.
        RECT box{0, 0, rc.right - ButtonW() + 1, st.fieldH};
        FillRect(hdc, &box, brush);
        FrameRect(hdc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
        int i = ListSel(st);
        RECT tr{2, 2, rc.right - ButtonW() - 1, st.fieldH - 2};
        FontSelection font(hdc, st.font);
        SetBkMode(hdc, TRANSPARENT);
        // Highlighted while focused and closed; with the list open the field is drawn plain.
        if (st.focus && !st.dropped) {
            FillRect(hdc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else if (!IsWindowEnabled(hwnd)) {
            SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        }
        if (i >= 0) {
            std::string s = ItemText(st, i);
            TEXTMETRIC tm{};
            GetTextMetrics(hdc, &tm);
            TextOut(hdc, tr.left + 1, (st.fieldH - tm.tmHeight) / 2, s.c_str(), (int)s.size());
        }
        if (st.focus) DrawFocusRect(hdc, &tr);
    }
    // Drawn last, over the box's shared edge.
    look::DrawArrowButton(hdc, ButtonRect(hwnd, st), look::Arrow::Down, st.buttonDown,
                          IsWindowEnabled(hwnd) != 0);
    (void)field;
}

}  // namespace

namespace {

// ---- ComboBoxWndProc: one handler per message --------------------------------------------------

LRESULT OnCreate(HWND hwnd, ComboState &st, LPARAM lParam) {
    auto *cs = (CREATESTRUCT *)lParam;
    DWORD style = Style(hwnd);
    // Scroll bar styles given to the combo box belong to its list, which always has its
    // own; on the combo itself they would draw a window scroll bar beside the field.
    if (style & (WS_VSCROLL | WS_HSCROLL)) {
        SetWindowLong(hwnd, GWL_STYLE, (LONG)(style & ~(WS_VSCROLL | WS_HSCROLL)));
        // SWP_FRAMECHANGED makes the window work out its frame again; changing the style bits
        // alone would leave the old scroll bar area in place.
        SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The low two bits hold the kind as a number: 1 simple, 2 drop-down, 3 drop-down list. A style
    // without a kind counts as simple.
    st.kind = (int)(style & 0x03);
    if (st.kind == 0) st.kind = CBS_SIMPLE;
    HINSTANCE inst = cs ? cs->hInstance : 0;
    // No font has been set yet, so this measures with font 0; OnSetFont measures again.
    st.fieldH = TextHeight(hwnd, 0) + 8;
    st.dropH = cs ? cs->cy : 100;
    if (st.kind != CBS_DROPDOWNLIST) {
        DWORD es = WS_CHILD | WS_VISIBLE | WS_BORDER;
        if (style & CBS_AUTOHSCROLL) es |= ES_AUTOHSCROLL;
        if (style & CBS_OEMCONVERT) es |= ES_OEMCONVERT;
        st.edit =
            CreateWindow("edit", "", es, 0, 0, 10, st.fieldH, hwnd, (HMENU)kEditId, inst, nullptr);
    }
    // LBS_NOTIFY makes the list report to the combo, which OnCommand depends on.
    // LBS_NOINTEGRALHEIGHT keeps the exact height that Layout or DropDown gives instead of
    // rounding it to whole items.
    DWORD ls = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (style & CBS_SORT) ls |= LBS_SORT;
    if (style & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
    if (style & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
    if (st.kind == CBS_SIMPLE) {
        st.list = CreateWindow("listbox", "", ls | WS_CHILD | WS_VISIBLE, 0, st.fieldH, 10, 10,
                               hwnd, (HMENU)kListId, inst, nullptr);
    } else {
        // A popup rather than a child, so it can reach outside the combo. It starts hidden with a
        // token size, and WM_NCDESTROY has to destroy it.
        st.list = CreateWindowEx(WS_EX_TOPMOST, "ComboLBox", "", ls | WS_POPUP, 0, 0, 10, 10, hwnd,
                                 0, inst, nullptr);
        // The combo's own height is its closed field.
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, st.fieldH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (st.list) ListBoxSetCombo(st.list, hwnd, st.kind != CBS_SIMPLE);
    Layout(hwnd, st);
    return 0;
}

LRESULT OnSetFont(HWND hwnd, ComboState &st, WPARAM wParam, LPARAM lParam) {
    st.font = (HFONT)wParam;
    st.fieldH = TextHeight(hwnd, st.font) + 8;
    if (st.edit) SendMessage(st.edit, WM_SETFONT, wParam, lParam);
    if (st.list) SendMessage(st.list, WM_SETFONT, wParam, lParam);
    // The field height has changed, so a drop-down combo resizes itself to match. A simple one
    // keeps its height and Layout divides it anew.
    if (st.kind != CBS_SIMPLE) {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, st.fieldH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Layout(hwnd, st);
    if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnEnable(HWND hwnd, ComboState &st, WPARAM wParam) {
    if (st.edit) EnableWindow(st.edit, (BOOL)wParam);
    if (st.list) EnableWindow(st.list, (BOOL)wParam);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnSetFocus(HWND hwnd, ComboState &st) {
    // The edit field takes the focus in the combo's place, and CBN_SETFOCUS then follows from its
    // EN_SETFOCUS in OnCommand.
    if (st.edit) {
        SetFocus(st.edit);
        return 0;
    }
    if (!st.focus) {
        st.focus = true;
        Notify(hwnd, CBN_SETFOCUS);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, ComboState &st, WPARAM wParam) {
    if (!st.edit) {
        HWND to = (HWND)wParam;
        // wParam is the window gaining the focus; moving to the combo's own list does not count as
        // leaving. The list closes first, so the parent sees CBN_CLOSEUP before CBN_KILLFOCUS.
        if (to != st.list) {
            CloseUp(hwnd, st, false);
            st.focus = false;
            Notify(hwnd, CBN_KILLFOCUS);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

LRESULT OnSetText(HWND hwnd, ComboState &st, WPARAM wParam, LPARAM lParam) {
    if (st.edit) {
        st.settingText = true;
        LRESULT r = SendMessage(st.edit, WM_SETTEXT, wParam, lParam);
        st.settingText = false;
        return r;
    } else {
        // Without a field, setting the text means selecting the item that matches it in full,
        // searched from the top (-1). With no match the selection stays and CB_ERR is returned.
        int i = (int)SendMessage(st.list, LB_FINDSTRINGEXACT, (WPARAM)-1, lParam);
        if (i < 0) return CB_ERR;
        SendMessage(st.list, LB_SETCURSEL, (WPARAM)i, 0);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
}

LRESULT OnGetText(ComboState &st, WPARAM wParam, LPARAM lParam) {
    if (st.edit) return SendMessage(st.edit, WM_GETTEXT, wParam, lParam);
    if (wParam > 0 && lParam) {
        int i = ListSel(st);
        std::string s = i >= 0 ? ItemText(st, i) : std::string();
        // wParam counts the terminator: "Hello" with room for 4 copies "Hel", adds the zero and
        // returns 3.
        size_t n = std::min(s.size(), (size_t)wParam - 1);
        memcpy((char *)lParam, s.data(), n);
        ((char *)lParam)[n] = 0;
        return (LRESULT)n;
    }
    return 0;
}

LRESULT OnCommand(HWND hwnd, ComboState &st, LPARAM lParam) {
    // lParam packs the sender's handle in the low word and the code in the high word. The code is
    // read as signed because list error codes are negative.
    HWND from = (HWND)LOWORD(lParam);
    int code = (int)(short)HIWORD(lParam);
    if (from == st.edit && st.edit) {
        switch (code) {
            case EN_CHANGE:
                if (!st.settingText) {
                    // Typed text is no longer the list's selection.
                    SendMessage(st.list, LB_SETCURSEL, (WPARAM)-1, 0);
                    Notify(hwnd, CBN_EDITCHANGE);
                }
                break;
            case EN_UPDATE:
                if (!st.settingText) Notify(hwnd, CBN_EDITUPDATE);
                break;
            case EN_SETFOCUS:
                if (!st.focus) {
                    st.focus = true;
                    Notify(hwnd, CBN_SETFOCUS);
                }
                break;
            case EN_KILLFOCUS: {
                HWND f = GetFocus();
                // Focus passing between the combo, its field and its list is not a loss. When it
                // goes elsewhere, the open list closes before the parent is told.
                if (f != hwnd && f != st.list && f != st.edit) {
                    CloseUp(hwnd, st, false);
                    st.focus = false;
                    Notify(hwnd, CBN_KILLFOCUS);
                }
                break;
            }
            case EN_ERRSPACE: Notify(hwnd, CBN_ERRSPACE); break;
        }
        return 0;
    }
    if (from == st.list && st.list) {
        switch (code) {
            case LBN_SELCHANGE:
                // The field is updated first, so the parent's CBN_SELCHANGE handler reads the new
                // text.
                SelectionToField(hwnd, st);
                Notify(hwnd, CBN_SELCHANGE);
                break;
            case LBN_DBLCLK: Notify(hwnd, CBN_DBLCLK); break;
            case LBN_ERRSPACE: Notify(hwnd, CBN_ERRSPACE); break;
            case kComboChosen: CloseUp(hwnd, st, true); break;
            case kComboDismiss: CloseUp(hwnd, st, false); break;
        }
        return 0;
    }
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd, ComboState &st, UINT msg, LPARAM lParam) {
    if (st.kind == CBS_SIMPLE) return 0;
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    // A double click right after a choice from the list acts on that choice.
    if (msg == WM_LBUTTONDBLCLK && st.chose &&
        GetTickCount() - st.closedAt <= GetDoubleClickTime()) {
        // Used up here, so one choice gives at most one CBN_DBLCLK by this route. The unsigned
        // tick difference above also holds when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        st.chose = false;
        Notify(hwnd, CBN_DBLCLK);
        return 0;
    }
    RECT br = ButtonRect(hwnd, st);
    // A drop-down list opens from a click anywhere on it, while a drop-down needs the button
    // because the rest is its edit field.
    if (st.kind == CBS_DROPDOWNLIST || PtInRect(&br, p)) {
        if (GetFocus() != hwnd && GetFocus() != st.edit) SetFocus(st.edit ? st.edit : hwnd);
        if (st.dropped)
            CloseUp(hwnd, st, false);
        else
            DropDown(hwnd, st);
    }
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, ComboState &st, WPARAM wParam, LPARAM lParam) {
    int vk = (int)wParam;
    // With the list open, movement keys go to the list, which reports the change as LBN_SELCHANGE.
    // Other keys end here.
    if (st.dropped) {
        switch (vk) {
            case VK_RETURN:
            case VK_F4: CloseUp(hwnd, st, true); return 0;
            case VK_ESCAPE: CloseUp(hwnd, st, false); return 0;
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT:
            case VK_HOME:
            case VK_END: SendMessage(st.list, WM_KEYDOWN, wParam, lParam); return 0;
        }
        return 0;
    }
    if (vk == VK_F4) {
        DropDown(hwnd, st);
        return 0;
    }
    int sel = ListSel(st);
    int n = (int)SendMessage(st.list, LB_GETCOUNT, 0, 0);
    switch (vk) {
        case VK_UP:
        case VK_LEFT:
            // Left and Right belong to the caret when there is an edit field.
            if (vk == VK_LEFT && st.edit) break;
            StepTo(hwnd, st, sel < 0 ? 0 : sel - 1);
            return 0;
        case VK_DOWN:
        case VK_RIGHT:
            if (vk == VK_RIGHT && st.edit) break;
            StepTo(hwnd, st, sel < 0 ? 0 : sel + 1);
            return 0;
        // Page keys move by 8 and rely on StepTo to clamp: from item 3, Page Up asks for -5 and
        // lands on 0. With nothing selected, Page Down goes to 7, the eighth item.
        case VK_PRIOR: StepTo(hwnd, st, sel - 8); return 0;
        case VK_NEXT: StepTo(hwnd, st, sel < 0 ? 7 : sel + 8); return 0;
        case VK_HOME:
            if (!st.edit) {
                StepTo(hwnd, st, 0);
                return 0;
            }
            break;
        case VK_END:
            if (!st.edit) {
                StepTo(hwnd, st, n - 1);
                return 0;
            }
            break;
    }
    return 0;
}

LRESULT OnChar(HWND hwnd, ComboState &st, WPARAM wParam, LPARAM lParam) {
    // The unsigned cast lets characters above 127 through where char is signed; control characters
    // are left out.
    if (!st.edit && (unsigned char)wParam >= ' ') {
        char s[2] = {(char)wParam, 0};
        // The search starts after the current item and wraps, so repeating a letter walks through
        // its matches: with Apple, Avocado and Beet, a second A moves from 0 to 1.
        int i = (int)SendMessage(st.list, LB_FINDSTRING, (WPARAM)ListSel(st), (LPARAM)s);
        if (i >= 0) StepTo(hwnd, st, i);
        return 0;
    }
    if (st.edit) return SendMessage(st.edit, WM_CHAR, wParam, lParam);
    return 0;
}

LRESULT OnShowDropDown(HWND hwnd, ComboState &st, WPARAM wParam) {
    if (wParam)
        DropDown(hwnd, st);
    else
        CloseUp(hwnd, st, false);
    return TRUE;
}

LRESULT OnGetDroppedControlRect(HWND hwnd, ComboState &st, LPARAM lParam) {
    if (lParam) {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        // Built from the height asked for at creation, not from the trimmed one DropDown uses, and
        // at least the field: dropH 10 with fieldH 24 gives 24.
        wr.bottom = wr.top + std::max(st.dropH, st.fieldH);
        *(RECT *)lParam = wr;
    }
    return CB_OKAY;
}

LRESULT OnSetEditSel(ComboState &st, LPARAM lParam) {
    if (!st.edit) return CB_ERR;
    // lParam goes on unchanged, as EM_SETSEL takes the same packing of start and end.
    SendMessage(st.edit, EM_SETSEL, 0, lParam);
    return TRUE;
}

LRESULT OnLimitText(ComboState &st, WPARAM wParam) {
    if (!st.edit) return CB_ERR;
    SendMessage(st.edit, EM_LIMITTEXT, wParam, 0);
    return TRUE;
}

LRESULT OnResetContent(HWND hwnd, ComboState &st) {
    SendMessage(st.list, LB_RESETCONTENT, 0, 0);
    if (st.edit) {
        // Clearing the field must not count as typing. A drop-down list needs no such step: its
        // field is painted from the selection, which went with the items.
        st.settingText = true;
        SetWindowText(st.edit, "");
        st.settingText = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return CB_OKAY;
}

}  // namespace

LRESULT ComboBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        // Looks the state up with get so that none is created for a dying window. A simple combo's
        // list is a child and goes with it, so just the popup is destroyed here, if it still
        // exists.
        if (ComboState *st = s_combo.get(hwnd))
            if (st->list && IsWindow(st->list) && st->kind != CBS_SIMPLE) DestroyWindow(st->list);
        s_combo.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ComboState &st = *s_combo.ensure(hwnd);
    switch (msg) {
        case WM_CREATE: return OnCreate(hwnd, st, lParam);
        case WM_SIZE:
            Layout(hwnd, st);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_PAINT: PaintClient(hwnd, [&](HDC hdc) { Paint(hwnd, st, hdc); }); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_CTLCOLOR: {
            HWND parent = GetParent(hwnd);
            return parent ? SendMessage(parent, WM_CTLCOLOR, wParam, lParam) : 0;
        }
        case WM_SETFONT: return OnSetFont(hwnd, st, wParam, lParam);
        case WM_GETFONT: return st.font;
        case WM_ENABLE: return OnEnable(hwnd, st, wParam);
        case WM_GETDLGCODE:
            // Asks for every key while the list is open, so that in a dialog Return and Escape
            // close the list and not the dialog.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (st.dropped ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS: return OnSetFocus(hwnd, st);
        case WM_KILLFOCUS: return OnKillFocus(hwnd, st, wParam);

        case WM_SETTEXT: return OnSetText(hwnd, st, wParam, lParam);
        case WM_GETTEXT: return OnGetText(st, wParam, lParam);
        case WM_GETTEXTLENGTH:
            if (st.edit) return SendMessage(st.edit, WM_GETTEXTLENGTH, 0, 0);
            return ListSel(st) >= 0 ? (LRESULT)ItemText(st, ListSel(st)).size() : 0;

        case WM_COMMAND: return OnCommand(hwnd, st, lParam);

        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd, st, msg, lParam);
        case WM_KEYDOWN: return OnKeyDown(hwnd, st, wParam, lParam);
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP) {
                // Alt with either arrow closes an open list as a choice. On a closed one Alt+Down
                // opens it and Alt+Up is swallowed.
                if (st.dropped)
                    CloseUp(hwnd, st, true);
                else if (wParam == VK_DOWN)
                    DropDown(hwnd, st);
                return 0;
            }
            break;
        case WM_CHAR: return OnChar(hwnd, st, wParam, lParam);

        case CB_GETDROPPEDSTATE: return st.dropped ? TRUE : FALSE;
        case CB_SHOWDROPDOWN: return OnShowDropDown(hwnd, st, wParam);
        case CB_GETDROPPEDCONTROLRECT: return OnGetDroppedControlRect(hwnd, st, lParam);
        case CB_SETEXTENDEDUI: st.extendedUI = wParam != 0; return CB_OKAY;
        case CB_GETEXTENDEDUI: return st.extendedUI ? TRUE : FALSE;
        case CB_GETEDITSEL: return st.edit ? SendMessage(st.edit, EM_GETSEL, 0, 0) : CB_ERR;
        case CB_SETEDITSEL: return OnSetEditSel(st, lParam);
        case CB_LIMITTEXT: return OnLimitText(st, wParam);
        case CB_SETCAPACITY_PLATFORM:
            return SendMessage(st.list, LB_SETCAPACITY_PLATFORM, wParam, lParam);
        case CB_ADDSTRING: return SendMessage(st.list, LB_ADDSTRING, wParam, lParam);
        case CB_INSERTSTRING: return SendMessage(st.list, LB_INSERTSTRING, wParam, lParam);
        case CB_DELETESTRING: return SendMessage(st.list, LB_DELETESTRING, wParam, lParam);
        case CB_DIR: return SendMessage(st.list, LB_DIR, wParam, lParam);
        case CB_GETCOUNT: return SendMessage(st.list, LB_GETCOUNT, 0, 0);
        case CB_GETCURSEL: return SendMessage(st.list, LB_GETCURSEL, 0, 0);
        case CB_GETLBTEXT: return SendMessage(st.list, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN: return SendMessage(st.list, LB_GETTEXTLEN, wParam, lParam);
        case CB_RESETCONTENT: return OnResetContent(hwnd, st);
        case CB_FINDSTRING: return SendMessage(st.list, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT: return SendMessage(st.list, LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_SELECTSTRING: {
            LRESULT r = SendMessage(st.list, LB_SELECTSTRING, wParam, lParam);
            // A failed search leaves the field as it was.
            if (r >= 0) SelectionToField(hwnd, st);
            return r;
        }
        case CB_SETCURSEL: {
            LRESULT r = SendMessage(st.list, LB_SETCURSEL, wParam, 0);
            // Done whatever the result: index -1 clears the selection and so must empty the field.
            // The parent gets no CBN_SELCHANGE, since the program made the change itself.
            SelectionToField(hwnd, st);
            return r;
        }
        case CB_GETITEMDATA: return SendMessage(st.list, LB_GETITEMDATA, wParam, 0);
        case CB_SETITEMDATA: return SendMessage(st.list, LB_SETITEMDATA, wParam, lParam);
        case CB_SETITEMHEIGHT: return SendMessage(st.list, LB_SETITEMHEIGHT, wParam, lParam);
        case CB_GETITEMHEIGHT: return SendMessage(st.list, LB_GETITEMHEIGHT, wParam, 0);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace plat::ctl
