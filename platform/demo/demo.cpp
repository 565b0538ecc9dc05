// A small program of the platform alone: an MDI frame with a menu bar and keys from its own
// resource script, children drawing text, shapes and bitmaps, a settings dialog from a
// template (edit, check boxes, radio buttons, list box, combo box, OK and Cancel), a message
// box, and the Window menu's Cascade, Tile and Arrange Icons. An example of the API for the
// next engineer and the subject of the platform's end-to-end tests.
#include <cstdio>
#include <string>

#include "demo_ids.h"
#include "windows.h"

namespace {

// The client window's child id, handed over in the menu parameter of CreateWindow because a child
// window has no menu of its own.
constexpr int kClientId = 10000;
// MDI children get ids counting up from here, so the three opened at start are 4100, 4101 and
// 4102. The Window menu uses these ids to activate a child, so the range has to stay clear of the
// menu commands, whose highest id is 4004.
constexpr UINT kFirstChild = 4100;

HINSTANCE s_inst = 0;
HWND s_frame = 0, s_client = 0;
// Both bitmaps outlive the windows that draw them: s_checks is built by the first paint, s_hills
// is loaded with the frame, and the frame frees both in WM_DESTROY.
HBITMAP s_checks = 0, s_hills = 0;
int s_windows = 0;  // text windows opened so far

// What the settings dialog edits, and what the text windows show of it.
struct Settings {
    std::string name = "World";
    bool bold = false, italic = false;
    // Holds the control id of the chosen radio button (121 to 123), so it goes straight to
    // CheckRadioButton and back.
    int size = IDC_MEDIUM;
    int colour = 0;  // index into kColours
    int font = 1;    // index into kFonts
} s_settings;
std::string s_answer = "none yet";

// The dialog adds these names in array order and stores the selected row as the index, so the list
// must not be sorted. kColourValues runs parallel: a new colour needs an entry at the same place
// in both.
const char *const kColours[] = {"Black", "Red", "Green", "Blue", "Magenta"};
const COLORREF kColourValues[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255),
                                  RGB(128, 0, 128)};
const char *const kFonts[] = {"Courier", "Helv", "System", "Terminal", "Tms Rmn"};
const char *SizeName(int id) {
    return id == IDC_SMALL ? "Small" : id == IDC_LARGE ? "Large" : "Medium";
}

// Invalidates each direct child of the client, whatever its class. Nothing is drawn here; the
// children repaint when their WM_PAINT comes through the message loop.
void RepaintTextWindows() {
    for (HWND c = GetWindow(s_client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        InvalidateRect(c, nullptr, TRUE);
}

// Draws everything afresh from s_settings and s_answer on each paint and keeps no state per
// window, so all text windows show the same content after a change.
LRESULT CALLBACK TextProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        SetBkMode(dc, TRANSPARENT);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // The step comes from the font selected at the start and serves the plain lines only. With
        // a height of 16 and no leading the three lines land at 4, 20 and 36, and y ends at 52.
        int step = tm.tmHeight + tm.tmExternalLeading, y = 4;
        for (const char *line :
             {"The platform draws text,", "shapes and bitmaps", "in MDI windows."}) {
            TextOut(dc, 6, y, line, lstrlen(line));
            y += step;
        }
        // The settings, in the colour and face they name.
        const Settings &s = s_settings;
        std::string hello = "Hello, " + s.name + "!";
        int height = s.size == IDC_SMALL ? 12 : s.size == IDC_LARGE ? 24 : 16;
        // A negative height asks for the height of the characters without internal leading; a
        // positive one would mean the whole cell.
        HFONT f = CreateFont(-height, 0, 0, 0, s.bold ? FW_BOLD : FW_NORMAL, s.italic, 0, 0,
                             ANSI_CHARSET, 0, 0, 0, 0, kFonts[s.font]);
        HGDIOBJ old = SelectObject(dc, f);
        COLORREF oldColour = SetTextColor(dc, kColourValues[s.colour]);
        TextOut(dc, 6, y + 4, hello.data(), (int)hello.size());
        SetTextColor(dc, oldColour);
        // The font must leave the device context before it is deleted, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(f);
        // The greeting was drawn 4 below y, which leaves a gap of 6 under it: from y = 52 at
        // medium size it starts at 56 and the next line at 78.
        y += height + 10;
        std::string line = std::string(SizeName(s.size)) + ", " + kColours[s.colour] + ", " +
                           kFonts[s.font] + (s.bold ? ", bold" : "") + (s.italic ? ", italic" : "");
        TextOut(dc, 6, y, line.data(), (int)line.size());
        y += step;
        std::string answer = "Answer: " + s_answer;
        TextOut(dc, 6, y, answer.data(), (int)answer.size());
        EndPaint(hwnd, &ps);
        return 0;
    }
    // MDI children need this default procedure in place of DefWindowProc, as it does the child's
    // part in activation, maximizing and menu keys.
    return DefMDIChildProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK ShapesProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
        HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
        HPEN green = CreatePen(PS_SOLID, 2, RGB(0, 128, 0));
        HPEN dots = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        // Only this first call returns the brush the context came with; the later brush selections
        // drop their results, which are our own brushes.
        HGDIOBJ oldBrush = SelectObject(dc, red);
        Rectangle(dc, 10, 10, 70, 50);
        SelectObject(dc, blue);
        Ellipse(dc, 80, 10, 150, 60);
        SelectObject(dc, yellow);
        // The box is centred on (190, 40). The arc runs counterclockwise from the point at its
        // right (220, 40) to the one at its top (190, 10), which gives the upper right quarter.
        Pie(dc, 160, 10, 220, 70, 220, 40, 190, 10);
        SelectObject(dc, hatch);
        RoundRect(dc, 10, 60, 90, 100, 16, 16);
        POINT tri[] = {{100, 100}, {130, 66}, {160, 100}};
        Polygon(dc, tri, 3);
        // The pen changes only now, so the filled shapes above keep the default outline and just
        // the two lines use the new pens.
        HGDIOBJ oldPen = SelectObject(dc, green);
        MoveTo(dc, 10, 110);
        LineTo(dc, 220, 120);
        SelectObject(dc, dots);
        MoveTo(dc, 10, 118);
        LineTo(dc, 220, 128);
        // Pen and brush go back before the loop below, since an object still selected into a
        // device context must not be deleted.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        for (HGDIOBJ o : {(HGDIOBJ)red, (HGDIOBJ)blue, (HGDIOBJ)yellow, (HGDIOBJ)hatch,
                          (HGDIOBJ)green, (HGDIOBJ)dots})
            DeleteObject(o);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefMDIChildProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK BitmapProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HDC mem = CreateCompatibleDC(dc);
        // The bitmap is made compatible with the window's context, not with mem: a new memory
        // context holds a monochrome bitmap, and one made from it would have no colours.
        if (!s_checks) {
            // A checkerboard, built once in memory and copied on each paint.
            s_checks = CreateCompatibleBitmap(dc, 64, 64);
            HGDIOBJ old = SelectObject(mem, s_checks);
            HBRUSH dark = CreateSolidBrush(RGB(0, 128, 128));
            RECT all{0, 0, 64, 64};
            FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
            // Squares with an odd x + y are dark, so the top left one stays white. Square (1, 0)
            // covers x 8 to 15 and y 0 to 7, as the right and bottom edges of a RECT are excluded.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if ((x + y) % 2) {
                        RECT c{x * 8, y * 8, x * 8 + 8, y * 8 + 8};
                        FillRect(mem, &c, dark);
                    }
            DeleteObject(dark);
            SelectObject(mem, old);
        }
        // Keeps the memory context's original bitmap, which is selected again before DeleteDC so
        // that neither of our bitmaps stays tied to a context.
        HGDIOBJ old = SelectObject(mem, s_checks);
        BitBlt(dc, 8, 8, 64, 64, mem, 0, 0, SRCCOPY);
        // The picture from the resources, as it is and stretched to twice its size.
        if (s_hills) {
            BITMAP bm{};
            GetObject(s_hills, sizeof bm, &bm);
            SelectObject(mem, s_hills);
            BitBlt(dc, 80, 8, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            StretchBlt(dc, 136, 8, bm.bmWidth * 2, bm.bmHeight * 2, mem, 0, 0, bm.bmWidth,
                       bm.bmHeight, SRCCOPY);
        }
        SelectObject(mem, old);
        DeleteDC(mem);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefMDIChildProc(hwnd, msg, wp, lp);
}

// Needs s_client. SendMessage returns only after the child is created, so the structure and the
// caller's title may live on the stack. The result is null when creation fails.
HWND NewChild(const char *cls, const char *title, int x, int y, int w, int h) {
    MDICREATESTRUCT mcs{};
    mcs.szClass = cls;
    mcs.szTitle = title;
    mcs.hOwner = s_inst;
    mcs.x = x;
    mcs.y = y;
    mcs.cx = w;
    mcs.cy = h;
    return (HWND)SendMessage(s_client, WM_MDICREATE, 0, (LPARAM)&mcs);
}

// Copies s_settings into the controls at the start and back only on OK, so Cancel leaves the
// settings as they were.
BOOL CALLBACK SettingsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            const Settings &s = s_settings;
            SetDlgItemText(dlg, IDC_NAME, s.name.c_str());
            CheckDlgButton(dlg, IDC_BOLD, s.bold);
            CheckDlgButton(dlg, IDC_ITALIC, s.italic);
            CheckRadioButton(dlg, IDC_SMALL, IDC_LARGE, s.size);
            for (const char *c : kColours)
                SendDlgItemMessage(dlg, IDC_COLOURS, LB_ADDSTRING, 0, (LPARAM)c);
            SendDlgItemMessage(dlg, IDC_COLOURS, LB_SETCURSEL, s.colour, 0);
            for (const char *f : kFonts)
                SendDlgItemMessage(dlg, IDC_FONT, CB_ADDSTRING, 0, (LPARAM)f);
            SendDlgItemMessage(dlg, IDC_FONT, CB_SETCURSEL, s.font, 0);
            return TRUE;  // the focus goes to the first tab stop, the name
        }
        case WM_COMMAND:
            if (wp == IDOK) {
                Settings &s = s_settings;
                // Takes up to 63 characters and the terminating NUL; a longer name is cut.
                char name[64] = {0};
                GetDlgItemText(dlg, IDC_NAME, name, sizeof name);
                s.name = name;
                s.bold = IsDlgButtonChecked(dlg, IDC_BOLD) != 0;
                s.italic = IsDlgButtonChecked(dlg, IDC_ITALIC) != 0;
                // Relies on the three size ids being consecutive. If no button is checked, the old
                // size stays.
                for (int id = IDC_SMALL; id <= IDC_LARGE; ++id)
                    if (IsDlgButtonChecked(dlg, id)) s.size = id;
                // Without a selection the list box answers LB_ERR, which is negative, and the
                // range check then keeps the old colour. The font below works the same way.
                LRESULT c = SendDlgItemMessage(dlg, IDC_COLOURS, LB_GETCURSEL, 0, 0);
                if (c >= 0 && c < (LRESULT)(sizeof kColours / sizeof *kColours)) s.colour = (int)c;
                LRESULT f = SendDlgItemMessage(dlg, IDC_FONT, CB_GETCURSEL, 0, 0);
                if (f >= 0 && f < (LRESULT)(sizeof kFonts / sizeof *kFonts)) s.font = (int)f;
                EndDialog(dlg, IDOK);
                return TRUE;
            }
            if (wp == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // Runs inside WinMain's CreateWindow call, so s_client is set before the message loop
        // first uses it.
        case WM_CREATE: {
            s_frame = hwnd;
            // Position 1 counts from zero: the second popup of the menu bar receives the list of
            // open children.
            CLIENTCREATESTRUCT ccs{GetSubMenu(GetMenu(hwnd), 1), kFirstChild};
            // The client starts with no size; DefFrameProc fits it to the frame on WM_SIZE.
            s_client =
                CreateWindow("mdiclient", nullptr,
                             WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0,
                             0, 0, 0, hwnd, (HMENU)kClientId, s_inst, &ccs);
            // Makes the frame's CreateWindow return null, and WinMain then exits with 1.
            if (!s_client) return -1;
            s_hills = LoadBitmap(s_inst, "Hills");
            NewChild("DemoBitmap", "Bitmap", 8, 168, 250, 130);
            NewChild("DemoShapes", "Shapes", 320, 8, 240, 170);
            // Created last, so the text window ends up active and on top.
            NewChild("DemoText", "Text", 8, 8, 300, 150);
            s_windows = 1;
            return 0;
        }
        case WM_COMMAND:
            switch (wp) {
                case IDM_SETTINGS:
                    // Cancel and a dialog that could not be opened both give another result, and
                    // nothing is repainted.
                    if (DialogBox(s_inst, "DemoSettings", hwnd, SettingsProc) == IDOK)
                        RepaintTextWindows();
                    return 0;
                case IDM_MESSAGE: {
                    int r =
                        MessageBox(hwnd, "The platform draws message boxes.\nDo you like this one?",
                                   "Platform Demo", MB_YESNOCANCEL | MB_ICONQUESTION);
                    s_answer = r == IDYES      ? "Yes"
                               : r == IDNO     ? "No"
                               : r == IDCANCEL ? "Cancel"
                                               : "?";
                    RepaintTextWindows();
                    return 0;
                }
                case IDM_NEWWINDOW: {
                    char title[32];
                    // The counter goes up and is not lowered when a window closes, so titles do
                    // not repeat. The first one opened here is "Text 2".
                    std::snprintf(title, sizeof title, "Text %d", ++s_windows);
                    NewChild("DemoText", title, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT);
                    return 0;
                }
                case IDM_CHECKED: {
                    HMENU menu = GetMenu(hwnd);
                    bool on = GetMenuState(menu, IDM_CHECKED, MF_BYCOMMAND) & MF_CHECKED;
                    CheckMenuItem(menu, IDM_CHECKED,
                                  MF_BYCOMMAND | (on ? MF_UNCHECKED : MF_CHECKED));
                    return 0;
                }
                case IDM_CASCADE: SendMessage(s_client, WM_MDICASCADE, 0, 0); return 0;
                case IDM_TILE: SendMessage(s_client, WM_MDITILE, MDITILE_VERTICAL, 0); return 0;
                case IDM_ARRANGE: SendMessage(s_client, WM_MDIICONARRANGE, 0, 0); return 0;
                // Posted, so this command is finished before the frame starts to close.
                case IDM_EXIT: PostMessage(hwnd, WM_CLOSE, 0, 0); return 0;
            }
            break;
        case WM_DESTROY:
            for (HBITMAP *b : {&s_checks, &s_hills})
                if (*b) DeleteObject(*b), *b = 0;
            PostQuitMessage(0);
            return 0;
    }
    // Commands not handled above, such as the ids from kFirstChild on, also arrive here.
    // DefFrameProc needs the client handle to activate the chosen child and to resize the client.
    return DefFrameProc(hwnd, s_client, msg, wp, lp);
}

bool Register(const char *name, WNDPROC proc, int color) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = s_inst;
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // A class brush may be a system colour index plus one; the offset keeps index 0 apart from a
    // null brush.
    wc.hbrBackground = (HBRUSH)(color + 1);
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

}  // namespace

int PASCAL WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    s_inst = inst;
    // The child classes must exist before the frame does, because the frame's WM_CREATE already
    // opens one window of each.
    if (!Register("QuenDemo", FrameProc, COLOR_APPWORKSPACE) ||
        !Register("DemoText", TextProc, COLOR_WINDOW) ||
        !Register("DemoShapes", ShapesProc, COLOR_WINDOW) ||
        !Register("DemoBitmap", BitmapProc, COLOR_BTNFACE))
        return 1;
    HMENU menu = LoadMenu(inst, "DemoMenu");
    HACCEL keys = LoadAccelerators(inst, "DemoMenu");
    if (!menu || !keys) return 1;
    HWND frame = CreateWindow("QuenDemo", "Platform Demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              40, 30, 600, 400, 0, menu, inst, nullptr);
    if (!frame) return 1;
    ShowWindow(frame, show);
    UpdateWindow(frame);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // The MDI keys such as Ctrl+F4 are tried first, then the program's own. A translated key
        // has already sent its command and must not be dispatched as well.
        if (TranslateMDISysAccel(s_client, &msg) || TranslateAccelerator(frame, keys, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}
