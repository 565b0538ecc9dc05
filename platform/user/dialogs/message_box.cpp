// Message boxes: the "MessageBox" window class, its layout (an icon, the text in a static with
// id 0xFFFF sized by word-wrapping, a row of buttons), the four icons drawn as pixel art, the
// modal modes and the answers.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/dialogs/dialog_internal.h"
#include "platform/user/dialogs/message_box_answers.h"

namespace plat::dlg {

namespace {

// Turns a call to MessageBox into a dialog template laid out in pixels, runs it modally and
// returns the id of the button that answered. MessageBox picks buttons and icon, measures the
// text, places everything and passes a BoxInfo from its own stack to the dialog. MessageBoxProc
// keeps that pointer in DWL_USER from WM_INITDIALOG on, to paint the icon and to judge commands.
// RegisterMessageBoxClass has to run before a box can be created, and an installed answerer
// bypasses all of this.
struct ButtonDef {
    int id;
    const char *text;
};

struct BoxInfo {
    std::vector<ButtonDef> buttons;
    int defaultIndex = 0;
    UINT icon = 0;  // MB_ICON* bits
    RECT iconRect{};
};

// Lists the buttons from left to right, the order that defaultIndex counts in. Values without a
// case fall back to a lone OK, so the list is never empty.
std::vector<ButtonDef> ButtonsFor(UINT type) {
    switch (type & 0x0F) {
        case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        default: return {{IDOK, "OK"}};
    }
}

void Fill(HDC hdc, int x, int y, int w, int h, HBRUSH brush) {
    RECT r{x, y, x + w, y + h};
    FillRect(hdc, &r, brush);
}

// Pixel art of a 32 x 32 icon at (x, y).
void DrawBoxIcon(HDC hdc, int x, int y, UINT icon) {
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH dark = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(hdc, black);
    if (icon == MB_ICONHAND) {
        // A red stop sign with "STOP" on it.
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ oldBrush = SelectObject(hdc, red);
        POINT oct[8] = {{x + 9, y + 0},   {x + 22, y + 0}, {x + 31, y + 9}, {x + 31, y + 22},
                        {x + 22, y + 31}, {x + 9, y + 31}, {x + 0, y + 22}, {x + 0, y + 9}};
        Polygon(hdc, oct, 8);
        static const char *glyphs[4][5] = {{"111", "100", "111", "001", "111"},
                                           {"111", "010", "010", "010", "010"},
                                           {"111", "101", "101", "101", "111"},
                                           {"111", "101", "111", "100", "100"}};
        // Each letter is 3 by 5 cells of 2 pixels, and letters start 7 pixels apart, which leaves
        // a gap of 1. The last one, g = 3, starts at x + 24 and ends at x + 29, inside the sign.
        for (int g = 0; g < 4; ++g)
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyphs[g][row][col] == '1')
                        Fill(hdc, x + 3 + g * 7 + col * 2, y + 11 + row * 2, 2, 2, white);
        // A brush still selected into a device context cannot be deleted, so the old one goes back
        // first.
        SelectObject(hdc, oldBrush);
        DeleteObject(red);
    } else {
        COLORREF face = icon == MB_ICONEXCLAMATION ? RGB(255, 255, 0)
                        : icon == MB_ICONQUESTION  ? RGB(0, 128, 0)
                                                   : RGB(0, 0, 255);
        HBRUSH disc = CreateSolidBrush(face);
        HGDIOBJ oldBrush = SelectObject(hdc, disc);
        Ellipse(hdc, x, y, x + 32, y + 32);
        SelectObject(hdc, oldBrush);
        DeleteObject(disc);
        if (icon == MB_ICONEXCLAMATION) {
            Fill(hdc, x + 14, y + 5, 4, 15, dark);
            Fill(hdc, x + 14, y + 22, 4, 4, dark);
        } else if (icon == MB_ICONQUESTION) {
            Fill(hdc, x + 11, y + 6, 10, 3, white);
            Fill(hdc, x + 9, y + 8, 4, 4, white);
            Fill(hdc, x + 19, y + 8, 4, 6, white);
            Fill(hdc, x + 15, y + 13, 6, 3, white);
            Fill(hdc, x + 15, y + 15, 3, 5, white);
            Fill(hdc, x + 15, y + 22, 3, 3, white);
        } else {  // information
            Fill(hdc, x + 14, y + 6, 4, 4, white);
            Fill(hdc, x + 12, y + 12, 6, 3, white);
            Fill(hdc, x + 14, y + 12, 4, 13, white);
            Fill(hdc, x + 11, y + 23, 10, 3, white);
        }
    }
    SelectObject(hdc, oldPen);
    DeleteObject(black);
    DeleteObject(white);
    DeleteObject(dark);
}

BOOL MessageBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages can arrive before WM_INITDIALOG has stored the pointer, so the other cases test
    // info before using it.
    auto *info = reinterpret_cast<BoxInfo *>(GetWindowLong(box, DWL_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            SetWindowLong(box, DWL_USER, lParam);
            info = reinterpret_cast<BoxInfo *>(lParam);
            if (DialogState *s = Find(box)) s->ctlColorType = CTLCOLOR_MSGBOX;
            HWND def = GetDlgItem(box, info->buttons[info->defaultIndex].id);
            SendMessage(box, DM_SETDEFID, (WPARAM)info->buttons[info->defaultIndex].id, 0);
            if (def) FocusControl(box, def);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: {
            if (!info) return FALSE;
            int id = (int)LOWORD(wParam);
            for (const auto &b : info->buttons)
                if (b.id == id) {
                    EndDialog(box, id);
                    return TRUE;
                }
            // Esc and Close answer a box that has only OK with OK; boxes without Cancel ignore
            // them.
            if (id == IDCANCEL && info->buttons.size() == 1) EndDialog(box, info->buttons[0].id);
            return TRUE;
        }
        case WM_PAINT: {
            // Without an icon, FALSE leaves the painting, and with it the validation of the update
            // region, to DefDlgProc.
            if (!info || !info->icon) return FALSE;
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(box, &ps);
            DrawBoxIcon(hdc, info->iconRect.left, info->iconRect.top, info->icon);
            EndPaint(box, &ps);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

void RegisterMessageBoxClass() {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    // DLGWINDOWEXTRA reserves the bytes in each window that hold the dialog's data, including the
    // DWL_USER slot MessageBoxProc relies on.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "MessageBox";
    RegisterClass(&wc);
}

MessageBoxAnswerer s_answerer;

// An empty function counts as no answerer, so passing one brings real boxes back.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) { s_answerer = std::move(answerer); }

}  // namespace plat::dlg

using namespace plat::dlg;

// Returns the id of the chosen button, or 0 when the box cannot be created. A null text is shown
// as empty.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (s_answerer) return s_answerer(owner, text, caption, type);
    BoxInfo info;
    info.buttons = ButtonsFor(type);
    // MB_DEFBUTTON3 on a two-button box gives 2, which the clamp below lowers to 1, so
    // defaultIndex stays a valid index.
    int def = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    info.defaultIndex = std::min(def, (int)info.buttons.size() - 1);
    UINT icon = type & 0xF0;
    // Other icon values become 0, since DrawBoxIcon would draw an unknown one as the blue
    // information disc.
    info.icon = (icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
                 icon == MB_ICONASTERISK)
                    ? icon
                    : 0;
    std::string body = text ? text : "";

    // Measure in the system font.
    int bx, by;
    BaseUnitsOf(0, bx, by);
    HDC dc = GetDC(0);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int margin = bx * 2;
    const int iconSpace = info.icon ? 32 + margin : 0;
    // The text may take five eighths of the screen less icon and margins, but at least 20 * bx. On
    // a 640-pixel screen with bx = 8 and an icon, that is 400 - 48 - 32 = 320, above the minimum
    // of 160.
    int maxTextW = std::max(bx * 20, screenW * 5 / 8 - iconSpace - 2 * margin);
    int widest = 0;
    size_t start = 0;
    // The <= lets an empty text through once. For two lines of two characters, size 5 with the
    // newline, start goes 0, 3, 6 and the loop ends.
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        SIZE sz{};
        std::string line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        GetTextExtentPoint(dc, line.c_str(), (int)line.size(), &sz);
        widest = std::max(widest, (int)sz.cx);
        start = end + 1;
    }
    int textW = std::max(1, std::min(widest + 1, maxTextW));
    RECT tr{0, 0, textW, 0};
    DrawText(dc, body.c_str(), (int)body.size(), &tr,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    int textH = std::max((int)(tr.bottom - tr.top), by);
    // DT_CALCRECT can widen the rectangle for a word too long to wrap, so the larger width wins.
    textW = std::max(textW, (int)(tr.right - tr.left));
    int buttonW = bx * 10;
    for (const auto &b : info.buttons) {
        SIZE sz{};
        std::string label = b.text;
        // The & marks the access key and is not drawn, so it must not add to the width.
        label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
        GetTextExtentPoint(dc, label.c_str(), (int)label.size(), &sz);
        buttonW = std::max(buttonW, (int)sz.cx + 2 * bx);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(0, dc);
    // Fourteen vertical dialog units, each an eighth of by: 28 pixels when by is 16.
    const int buttonH = MulDiv(14, by, 8);
    const int gap = bx * 2;
    int n = (int)info.buttons.size();
    int rowW = n * buttonW + (n - 1) * gap;

    // Icon and text share a row as tall as the taller one, each centred in it: a 16-pixel text
    // beside an icon starts 8 pixels down.
    int contentH = std::max(textH, info.icon ? 32 : 0);
    // The wider of the text row and the button row decides. Three buttons of 80 with gaps of 16
    // need 272, plus 32 for margins, so even a short text gets 304.
    int clientW = std::max(margin + iconSpace + textW + margin, rowW + 2 * margin);
    int clientH = margin + contentH + margin + buttonH + margin;
    if (info.icon)
        info.iconRect = {margin, margin + (contentH - 32) / 2, margin + 32,
                         margin + (contentH - 32) / 2 + 32};

    rc::DialogTemplate t;
    t.className = "MessageBox";
    t.caption = caption ? caption : "Error";
    // The system menu appears only when closing has an answer, matching how MessageBoxProc treats
    // IDCANCEL; a Yes/No box gets none.
    bool closable = info.buttons.size() == 1 ||
                    std::any_of(info.buttons.begin(), info.buttons.end(),
                                [](const ButtonDef &b) { return b.id == IDCANCEL; });
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_ABSALIGN | (closable ? WS_SYSMENU : 0);
    if (type & MB_SYSTEMMODAL) t.style |= DS_SYSMODAL;
    t.cx = clientW;
    t.cy = clientH;
    int captionH = GetSystemMetrics(SM_CYCAPTION);
    t.x = (screenW - clientW) / 2;
    // Centres client area and caption together. The lower bound makes a box too tall for the
    // screen run off the bottom rather than lose its caption at the top.
    t.y = std::max(captionH, (screenH - clientH - captionH) / 2 + captionH);

    rc::DialogItem label;
    label.className = "static";
    label.text = body;
    label.id = 0xFFFF;
    // SS_NOPREFIX shows & literally, as DT_NOPREFIX assumed while measuring.
    label.style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX;
    label.x = margin + iconSpace;
    label.y = margin + (contentH - textH) / 2;
    label.cx = textW;
    label.cy = textH;
    t.items.push_back(label);
    int bxPos = (clientW - rowW) / 2;
    for (int i = 0; i < n; ++i) {
        rc::DialogItem b;
        b.className = "button";
        b.text = info.buttons[i].text;
        b.id = info.buttons[i].id;
        // WS_GROUP on the first button separates the row from the static's group, so the arrow
        // keys move among the buttons.
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                  (i == info.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        b.x = bxPos + i * (buttonW + gap);
        b.y = margin + contentH + margin;
        b.cx = buttonW;
        b.cy = buttonH;
        t.items.push_back(b);
    }

    // Without an owner the box is task modal: the program's windows wait for the answer.
    bool taskModal = !owner || (type & (MB_TASKMODAL | MB_SYSTEMMODAL));
    // info lives on this stack frame, which is enough because RunModal returns only after the
    // dialog is destroyed.
    HWND box = CreateFromTemplate(0, t, owner, MessageBoxProc, (LPARAM)&info, true, true);
    if (!box) return 0;
    return RunModal(box, taskModal);
}
