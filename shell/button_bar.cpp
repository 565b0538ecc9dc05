// The button bar: painting, press tracking, the find box's edit field subclass and the find
// text it hands to Find Next, and the focus it gives back.
#include "shell/button_bar.h"

#include <cstring>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/resource.h"
#include "search/find_dialogs.h"
#include "search/find_history.h"
#include "search/matcher.h"
#include "search/search_engine.h"
#include "shell/frame_commands.h"

// One slot per button, in bar order. FillBarButtons writes icon, command and geometry; painting,
// hit testing and ButtonUp only read them, so it must run before the bar is painted or pressed.
// The same index picks a slot here and its row in kButtons.
BarButton g_barButtons[kBarButtons];

namespace {

struct ButtonEntry {
    const char *icon;
    WORD command;
};
// Row order is the left-to-right order on the bar, since FillBarButtons derives each x from the
// row index.
const ButtonEntry kButtons[kBarButtons] = {
    {"TBOPEN", IDM_OPEN},       {"TBCLOSE", IDM_CLOSE},       {"TBsearch", IDM_SEARCH},
    {"TBCopy", IDM_COPY},       {"TBEDIT", IDM_EDIT},         {"TBlaunch", IDM_LAUNCH},
    {"TBNXTW", IDM_NEXTWINDOW}, {"TBHOME", IDM_HOME},         {"TBEND", IDM_END},
    {"TBFIND", IDM_FIND},       {"TBFINDNEXT", IDM_FINDNEXT}, {"TBEXIT", IDM_EXIT},
};

// One mouse press, from button down to release. pressed is the button's index, or -1 for none;
// drawnDown tells how that button looks on screen now, which changes as the mouse leaves and
// re-enters it while tracking stays set.
struct PressState {
    int pressed = -1;
    RECT rect{};
    BOOL tracking = FALSE;
    BOOL drawnDown = FALSE;
};
PressState s_press;
HWND s_focusToReturn = 0;
WNDPROC s_editProc = nullptr;

BOOL ScreenIs350() { return GetSystemMetrics(SM_CYSCREEN) == 350; }

// LineTo leaves out the end point, so callers go one pixel further where the corner must be
// filled. The old pen goes back into the DC before returning.
void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
}

// Fills the face, then draws two one-pixel rings outside the button's rectangle, so a button
// covers two pixels more on each side than its stored size.
void DrawButton(HDC dc, int i, BOOL down) {
    const BarButton &b = g_barButtons[i];
    RECT r = {b.x, b.y, b.x + b.width, b.y + b.height};
    FillRect(dc, &r,
             g_app.barFaceBrush ? g_app.barFaceBrush : (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    HPEN white = (HPEN)GetStockObject(WHITE_PEN), black = (HPEN)GetStockObject(BLACK_PEN);
    for (int d = 1; d <= 2; ++d) {
        // The inner ring's left and top stay white in both states; the outer ring's turn black
        // when down, while right and bottom go from black to white.
        HPEN lt = d == 1 ? white : down ? black : white;
        HPEN rb = down ? white : black;
        int l = r.left - d, t = r.top - d, rr = r.right + d - 1, bb = r.bottom + d - 1;
        Line(dc, lt, l, bb, l, t);
        Line(dc, lt, l, t, rr + 1, t);
        Line(dc, rb, rr, t, rr, bb);
        Line(dc, rb, l, bb, rr + 1, bb);
    }
    // A pressed icon moves one pixel right and down.
    if (b.icon) DrawIcon(dc, r.left + (down ? 1 : 0), r.top + (down ? 1 : 0), b.icon);
}

// Redraws the pressed button at once, without waiting for WM_PAINT, and records the look. It needs
// the index in pressed, so callers reset that to -1 only afterwards.
void DrawPressed(HWND bar, BOOL down) {
    if (s_press.pressed < 0) return;
    HDC dc = GetDC(bar);
    DrawButton(dc, s_press.pressed, down);
    ReleaseDC(bar, dc);
    s_press.drawnDown = down;
}

void PaintBar(HWND bar) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    if (!g_app.monochrome) SetBkColor(dc, ScreenIs350() ? RGB(128, 128, 128) : RGB(192, 192, 192));
    TextOut(dc, 4, 6, "Find:", 5);
    // Every button is painted up here, so the flag must follow; during a press the next mouse move
    // inside the button then draws it down again.
    s_press.drawnDown = FALSE;
    for (int i = 0; i < kBarButtons; ++i) DrawButton(dc, i, FALSE);
    RECT rc;
    GetClientRect(bar, &rc);
    int w = rc.right, h = rc.bottom;
    HPEN black = (HPEN)GetStockObject(BLACK_PEN);
    Line(dc, black, 0, h - 1, w, h - 1);
    if (!g_app.monochrome) {
        HPEN white = (HPEN)GetStockObject(WHITE_PEN);
        Line(dc, white, 0, h - 2, 0, 0);
        Line(dc, white, 0, 0, w, 0);
        HPEN far = ScreenIs350() || !g_app.barFacePen ? black : g_app.barFacePen;
        Line(dc, far, w, 0, w, h - 2);
        Line(dc, far, w, h - 2, 0, h - 2);
    }
    EndPaint(bar, &ps);
}

// Right and bottom edges count as inside, unlike PtInRect.
BOOL InRect(const RECT &r, POINT p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

int ComboSelection() {
    return g_app.barCombo ? (int)SendMessage(g_app.barCombo, CB_GETCURSEL, 0, 0) : -1;
}

void ButtonDown(HWND bar, POINT p) {
    // Runs even when the press misses every button: typed find text is taken and the focus leaves
    // the find box before a command can be posted.
    BarPressPreamble();
    for (int i = 0; i < kBarButtons; ++i) {
        const BarButton &b = g_barButtons[i];
        RECT r = {b.x, b.y, b.x + b.width, b.y + b.height};
        if (!InRect(r, p)) continue;
        s_press.pressed = i;
        s_press.rect = r;
        DrawPressed(bar, TRUE);
        s_press.tracking = TRUE;
        // With the capture, moves and the release reach the bar even when the mouse is outside it.
        SetCapture(bar);
        return;
    }
}

void ButtonUp(HWND bar, POINT p) {
    s_press.tracking = FALSE;
    ReleaseCapture();
    // The command goes out only if the release is over the pressed button and it is still drawn
    // down. Sliding off before releasing cancels it.
    if (s_press.pressed >= 0 && InRect(s_press.rect, p) && s_press.drawnDown) {
        DrawPressed(bar, FALSE);
        WORD command = g_barButtons[s_press.pressed].command;
        s_press.pressed = -1;
        PostMessage(g_app.frame, WM_COMMAND, command, 0);
        return;
    }
    if (s_press.drawnDown) DrawPressed(bar, FALSE);
    s_press.pressed = -1;
}

}  // namespace

// Does nothing unless a click in a child of the bar recorded a focus. The result of TakeFindText
// is ignored, so the focus goes back even if the text is rejected.
void BarPressPreamble() {
    if (!s_focusToReturn) return;
    TakeFindText(ComboSelection());
    ReturnBarFocus();
}

void FillBarButtons(int cx, int cy) {
    for (int i = 0; i < kBarButtons; ++i) {
        BarButton &b = g_barButtons[i];
        b.icon = LoadIcon(g_app.instance, kButtons[i].icon);
        b.command = kButtons[i].command;
        b.one = 1;
        // Five icon widths are left free for the label and find box. With cx 32 and cy 32, button
        // 0 starts at x 164 and is 23 wide and 18 high; button 1 starts at 196, leaving 9 pixels
        // between them for the rings.
        b.x = (INT16)((i + 5) * cx + 4);
        b.y = 4;
        b.width = (INT16)(cx - 9);
        b.height = (INT16)(cy / 2 + 2);
    }
}

HWND SubclassFindCombo(HWND combo) {
    if (!combo) return 0;
    HWND edit = GetWindow(combo, GW_CHILD);
    char cls[16] = "";
    if (edit) GetClassName(edit, cls, sizeof cls);
    if (!edit || lstrcmpi(cls, "edit") != 0) {
        edit = 0;
        // The combo's first child need not be its edit field, so its siblings are searched by
        // class name.
        for (HWND w = GetWindow(combo, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            GetClassName(w, cls, sizeof cls);
            if (lstrcmpi(cls, "edit") == 0) {
                edit = w;
                break;
            }
        }
    }
    if (!edit) return 0;
    // The previous procedure is kept in a single variable. Subclassing the same edit twice would
    // store CBARSUBCLASSPROC itself there, and its forwarding would never end.
    s_editProc = (WNDPROC)SetWindowLong(edit, GWL_WNDPROC, (LONG_PTR)CBARSUBCLASSPROC);
    return edit;
}

// Makes the box's content the current find string: a selected list item is restored from the
// history, otherwise the typed text is parsed and checked. FALSE means there is nothing to search
// for.
BOOL TakeFindText(int listIndex) {
    if (!g_app.barCombo) return FALSE;
    if (listIndex >= 0) return RestoreFindHistoryItem(listIndex);
    FindPattern &fp = g_findPattern;
    char text[kFindStringSize] = "";
    GetWindowText(g_app.barCombo, text, sizeof text);
    if (!text[0]) return FALSE;
    HWND owner = g_app.frame;
    int length = (int)strlen(text);
    if (fp.isHex) {
        lstrcpyn(fp.findString1, text, kFindStringSize);  // the parser reads the text from here
        int count = 0;
        int r = ParseHexString(owner, fp.hexText1, fp.findString1, &count, &fp.hexLen1);
        if (r < 0) return FALSE;
        // A zero result drops hex mode, and the typed text is copied again as a plain string.
        if (r == 0) {
            fp.isHex = FALSE;
            lstrcpyn(fp.findString1, text, kFindStringSize);
        } else {
            // In hex mode the length is the parsed byte count, not the number of characters typed.
            length = fp.hexLen1;
        }
    } else {
        lstrcpyn(fp.findString1, text, kFindStringSize);
    }
    int error = 0;
    if (fp.isRegExp && !CheckPattern(fp.findString1, &error)) {
        MessageBox(owner, "The find text is not a valid regular expression.", nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Read before the text is added, because afterwards the count no longer shows whether this was
    // the first entry.
    BOOL firstEver = FindHistoryCount() == 0;
    AddToFindHistory(owner, length);
    g_search.findLength = (WORD)length;
    if (firstEver && !IsCommandGreyed(IDM_FIND)) {
        g_findDialog.findNextEnabled = TRUE;
        EnableMenuItem(GetMenu(g_app.frame), IDM_FINDNEXT, MF_BYCOMMAND | MF_ENABLED);
    }
    return TRUE;
}

BOOL ReturnBarFocus() {
    HWND to = s_focusToReturn;
    // Cleared first, so one recorded focus is returned at most once and the next click in the find
    // box can record a new one. The window may have been destroyed meanwhile, hence the IsWindow
    // test.
    s_focusToReturn = 0;
    if (!to || !IsWindow(to)) return FALSE;
    SetFocus(to);
    return TRUE;
}

// Keeps Enter and Tab from the edit control in all three key messages, but acts only on
// WM_KEYDOWN, so one key press posts one message. Posting lets the edit finish with the key before
// the bar moves the focus.
LRESULT CBARSUBCLASSPROC(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    if ((msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR) &&
        (wParam == VK_RETURN || wParam == VK_TAB ||
         (msg == WM_CHAR && (wParam == '\r' || wParam == '\t')))) {
        if (msg == WM_KEYDOWN && wParam == VK_RETURN)
            PostMessage(g_app.buttonBar, WM_COMMAND, 1, 0);
        if (msg == WM_KEYDOWN && wParam == VK_TAB)
            PostMessage(g_app.buttonBar, WM_VKEYTOITEM, VK_TAB, 0);
        return 0;
    }
    return s_editProc ? CallWindowProc(s_editProc, edit, msg, wParam, lParam)
                      : DefWindowProc(edit, msg, wParam, lParam);
}

LRESULT CONTROLBARWNDPROC(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign: under capture, a point left of or above the bar has
    // negative coordinates.
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (msg) {
        case WM_CREATE: s_press = PressState{}; return 0;
        case WM_PAINT: PaintBar(bar); return 0;
        case WM_LBUTTONDOWN: ButtonDown(bar, p); return 0;
        case WM_MOUSEMOVE:
            if (s_press.tracking) {
                BOOL inside = InRect(s_press.rect, p);
                if (inside && !s_press.drawnDown) DrawPressed(bar, TRUE);
                if (!inside && s_press.drawnDown) DrawPressed(bar, FALSE);
            }
            return 0;
        case WM_LBUTTONUP:
            if (s_press.tracking) ButtonUp(bar, p);
            return 0;
        case WM_PARENTNOTIFY:
            // Arrives while the focus is still in the window the user is leaving. A focus already
            // recorded, or one inside the find box, is not stored, so clicking again in the box
            // keeps the original window.
            if (LOWORD(wParam) == WM_LBUTTONDOWN && !s_focusToReturn) {
                HWND focus = GetFocus();
                if (focus && focus != g_app.barCombo && !IsChild(g_app.barCombo, focus))
                    s_focusToReturn = focus;
            }
            return 0;
        case WM_COMMAND:
            // Zero lParam marks the message CBARSUBCLASSPROC posts; a control's notification
            // carries its window handle there.
            if (LOWORD(wParam) == 1 && lParam == 0) {
                // Enter in the find box. Without a recorded focus the active document window
                // takes it, so Find Next has a window to search.
                if (!ReturnBarFocus() && g_app.mdiClient) {
                    HWND active = (HWND)LOWORD(SendMessage(g_app.mdiClient, WM_MDIGETACTIVE, 0, 0));
                    if (active) SetFocus(active);
                }
                if (TakeFindText(ComboSelection()))
                    PostMessage(g_app.frame, WM_COMMAND, IDM_FINDNEXT, 0);
                return 0;
            }
            break;
        case WM_CTLCOLOR:
            return (LRESULT)(g_app.barFaceBrush ? g_app.barFaceBrush
                                                : GetStockObject(LTGRAY_BRUSH));
        // Closing only hides the bar, so the window, its find box and the subclass stay alive.
        case WM_CLOSE: ShowWindow(bar, SW_HIDE); return 0;
    }
    return DefWindowProc(bar, msg, wParam, lParam);
}

void InitButtonBar(HWND bar, HWND combo) {
    (void)bar;
    FillBarButtons(g_app.iconCx > 0 ? g_app.iconCx : 32, g_app.iconCy > 0 ? g_app.iconCy : 32);
    SubclassFindCombo(combo);
}
