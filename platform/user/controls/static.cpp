// The "static" control: text (left, centred, right, word-wrapped or not, with "&" mnemonics
// unless SS_NOPREFIX), black/grey/white rectangles and frames, and icons.
#include "platform/user/controls/control_util.h"

namespace plat::ctl {
namespace {

// Shows a label, box, frame or icon chosen by the low four bits of the window style, with font and
// icon handles kept per window in s_static. Messages that change the look store the new value and
// invalidate, and the drawing itself is left to PaintStatic on WM_PAINT. For SS_ICON the window
// text is not drawn but names the icon to load, both at creation and on WM_SETTEXT. The handles
// are stored as given and are not destroyed here.
struct StaticState {
    HFONT font = 0;
    HICON icon = 0;
};
StateMap<StaticState> s_static;

void PaintStatic(HWND hwnd, HDC hdc, StaticState &st) {
    DWORD style = Style(hwnd);
    // These four bits are one number, not separate flags, so they are compared whole. SS_NOPREFIX
    // lies above them and is tested on its own.
    int type = (int)(style & 0x0F);
    RECT rc;
    GetClientRect(hwnd, &rc);
    switch (type) {
        case SS_BLACKRECT: FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
        case SS_GRAYRECT: FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
        case SS_WHITERECT: FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW)); return;
        case SS_BLACKFRAME: FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
        case SS_GRAYFRAME: FrameRect(hdc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
        case SS_WHITEFRAME: FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW)); return;
        default: break;
    }
    // Asked for after the boxes and frames have returned, so those use the fixed system colours
    // and the parent has no say in them.
    HBRUSH brush = CtlColor(hwnd, hdc, CTLCOLOR_STATIC);
    if (type == SS_ICON) {
        FillRect(hdc, &rc, brush);
        if (st.icon) DrawIcon(hdc, 0, 0, st.icon);
        return;
    }
    FillRect(hdc, &rc, brush);
    int len = GetWindowTextLength(hwnd);
    // One extra byte for the terminator: Hello has length 5, needs 6, and the resize below cuts
    // the string back to 5 so DrawText gets no trailing zero.
    std::string text((size_t)len + 1, '\0');
    GetWindowText(hwnd, text.data(), len + 1);
    text.resize((size_t)lstrlen(text.c_str()));
    FontSelection font(hdc, st.font);
    SetBkMode(hdc, TRANSPARENT);
    // Must follow CtlColor, which may have set a text colour on the DC; the grey of a disabled
    // control has to win.
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    UINT fmt = DT_EXPANDTABS;
    switch (type) {
        case SS_CENTER: fmt |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: fmt |= DT_RIGHT | DT_WORDBREAK; break;
        // Assigns instead of adding, so this type also loses tab expansion and stays on one line
        // without wrapping.
        case SS_SIMPLE: fmt = DT_LEFT | DT_SINGLELINE; break;
        case SS_LEFTNOWORDWRAP: fmt |= DT_LEFT; break;
        default: fmt |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
    if (!text.empty()) DrawText(hdc, text.c_str(), (int)text.size(), &rc, fmt);
}

void LoadStaticIcon(HWND hwnd, StaticState &st, HINSTANCE inst, LPCSTR name) {
    // No name keeps the present icon and size. A name that fails to load leaves icon at 0, and
    // PaintStatic then draws just the background.
    if (!name || !*name) return;
    st.icon = LoadIcon(inst, name);
    // The control takes the system icon size whatever size it was created with; its position and
    // z-order stay.
    if (st.icon)
        SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        s_static.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    StaticState *st = s_static.ensure(hwnd);
    switch (msg) {
        case WM_CREATE: {
            auto *cs = (CREATESTRUCT *)lParam;
            if (st && (Style(hwnd) & 0x0F) == SS_ICON)
                LoadStaticIcon(hwnd, *st, cs->hInstance, cs->lpszName);
            return 0;
        }
        case WM_PAINT:
            PaintClient(hwnd, [&](HDC hdc) {
                if (st) PaintStatic(hwnd, hdc, *st);
            });
            return 0;
        case WM_ERASEBKGND: return 1;  // painted with the parent's WM_CTLCOLOR brush
        case WM_SETTEXT: {
            // Runs first so the new text is stored, since PaintStatic reads it back with
            // GetWindowText.
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            if (st && (Style(hwnd) & 0x0F) == SS_ICON)
                LoadStaticIcon(hwnd, *st, (HINSTANCE)GetWindowWord(hwnd, GWW_HINSTANCE),
                               (LPCSTR)lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_SETFONT:
            if (st) st->font = (HFONT)wParam;
            // The sender's low word says whether to repaint now; with 0 the new font appears at
            // the next paint.
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return st ? st->font : 0;
        case STM_SETICON: {
            if (!st) return 0;
            // The old icon goes back to the sender, which can then decide what to do with it.
            // Unlike loading by name, this does not resize the control.
            HICON old = st->icon;
            st->icon = (HICON)wParam;
            InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case STM_GETICON: return st ? st->icon : 0;
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // clicks go to the window beneath, as on a dialog's labels
        case WM_GETDLGCODE: return DLGC_STATIC;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace plat::ctl
