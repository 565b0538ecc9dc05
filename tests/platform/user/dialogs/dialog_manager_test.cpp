// The dialog manager end to end on the headless platform: template expansion (styles, dialog
// units), tab order and radio groups, Enter and Esc, the default button changed at run time,
// mnemonics, modal ownership, WM_CTLCOLOR brushes and the item functions.
#include "dialog_fixture.h"

#include <algorithm>
#include <cstring>
#include <sstream>

using namespace dlgtest;

namespace {

BOOL PlainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

RECT ChildRect(HWND dlg, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(dlg, &tl);
    ScreenToClient(dlg, &br);
    return {tl.x, tl.y, br.x, br.y};
}

TEST_F(DialogTest, TemplateExpandsIntoWindowsInDialogUnits) {
    for (const char *name : {"NavBox", "PlainBox"}) {
        HWND dlg = CreateDialog(0, name, frame, PlainProc);
        ASSERT_TRUE(dlg) << name;
        const rc::DialogTemplate *t = rc::FindDialog(name);
        // Each item has its class, id, text and styles, at its rectangle mapped from dialog units.
        int i = 0;
        for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++i) {
            ASSERT_LT(i, (int)t->items.size());
            const auto &item = t->items[i];
            char cls[32], text[64];
            GetClassName(c, cls, sizeof cls);
            GetWindowText(c, text, sizeof text);
            EXPECT_STREQ(cls, item.className.c_str());
            EXPECT_STREQ(text, item.text.c_str());
            EXPECT_EQ((WORD)GetDlgCtrlID(c), (WORD)item.id);
            EXPECT_EQ((DWORD)GetWindowLong(c, GWL_STYLE) & item.style, item.style)
                << name << " item " << i;
            RECT want{item.x, item.y, item.x + item.cx, item.y + item.cy};
            MapDialogRect(dlg, &want);
            RECT got = ChildRect(dlg, item.id);
            EXPECT_TRUE(EqualRect(&want, &got)) << name << " item " << i << ": " << got.left << ","
                                                << got.top << " " << got.right << "," << got.bottom;
        }
        EXPECT_EQ(i, (int)t->items.size());
        RECT client, want{0, 0, t->cx, t->cy};
        GetClientRect(dlg, &client);
        MapDialogRect(dlg, &want);
        EXPECT_EQ(client.right, want.right) << name;
        EXPECT_EQ(client.bottom, want.bottom) << name;
        DestroyWindow(dlg);
    }
}

TEST_F(DialogTest, DialogUnitsComeFromTheDialogFont) {
    HWND plain = CreateDialog(0, "PlainBox", frame, PlainProc);
    HWND helv = CreateDialog(0, "NavBox", frame, PlainProc);
    ASSERT_TRUE(plain && helv);
    DWORD base = GetDialogBaseUnits();
    RECT r{0, 0, 4, 8};
    MapDialogRect(plain, &r);
    EXPECT_EQ(r.right, (int)LOWORD(base));   // 4 units across = one base width
    EXPECT_EQ(r.bottom, (int)HIWORD(base));  // 8 units down = one base height
    // The template's font gives its own units, and the controls get the font.
    HFONT font = (HFONT)SendMessage(helv, WM_GETFONT, 0, 0);
    ASSERT_TRUE(font);
    EXPECT_EQ((HFONT)SendDlgItemMessage(helv, IDOK, WM_GETFONT, 0, 0), font);
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    RECT h8{0, 0, 4, 8};
    MapDialogRect(helv, &h8);
    EXPECT_EQ(h8.bottom, tm.tmHeight);
    EXPECT_GT(h8.right, 0);
    DestroyWindow(plain);
    DestroyWindow(helv);
}

// Runs NavBox modally, presses the keys and then Esc; returns what the owner saw when the
// dialog went idle after each key (see FrameProc): "focus-id checks".
std::vector<std::string> Drive(plat::test::Harness &h, HWND frame, std::vector<std::string> keys,
                               std::function<void(HWND)> init) {
    Recorder::reset();
    Recorder::onInit = std::move(init);
    g_trail.clear();
    for (auto &k : keys) k = "key " + k;
    keys.push_back("key Esc");
    int r = h.modal([&] { return DialogBox(0, "NavBox", frame, Recorder::Proc); }, keys);
    EXPECT_EQ(r, IDCANCEL);
    std::vector<std::string> after;
    for (size_t i = 1; i < g_trail.size(); ++i) after.push_back(g_trail[i]);
    return after;
}

TEST_F(DialogTest, TabOrderTreatsARadioGroupAsOneStop) {
    // From the edit: the checked radio, the check box, OK, Cancel, Skip, back to the edit.
    auto trail = Drive(h, frame,
                       {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab",
                        "Shift+Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab"},
                       [](HWND dlg) { CheckRadioButton(dlg, 201, 203, 202); });
    const int want[] = {202, 301, IDOK, IDCANCEL, 881, 101, 881, IDCANCEL, IDOK, 301, 202, 101};
    ASSERT_EQ(trail.size(), std::size(want));
    for (size_t i = 0; i < trail.size(); ++i)
        EXPECT_EQ(std::stoi(trail[i]), want[i]) << "after key " << i << ": " << trail[i];
    // A group with nothing checked is entered at its first button; disabled controls are skipped.
    trail = Drive(h, frame, {"Tab", "Tab"},
                  [](HWND dlg) { EnableWindow(GetDlgItem(dlg, 301), FALSE); });
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(std::stoi(trail[0]), 201);
    EXPECT_EQ(std::stoi(trail[1]), IDOK);
}

TEST_F(DialogTest, TabItemFunctions) {
    HWND dlg = CreateDialog(0, "NavBox", frame, PlainProc);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    // GetNextDlgTabItem itself visits every tab stop, wrapping both ways.
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 201), FALSE), GetDlgItem(dlg, 202));
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 101), TRUE), GetDlgItem(dlg, 881));
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 881), FALSE), GetDlgItem(dlg, 101));
    // Groups run from a WS_GROUP control to the next one.
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 203), FALSE), GetDlgItem(dlg, 201));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 201), TRUE), GetDlgItem(dlg, 203));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 301), FALSE), GetDlgItem(dlg, 301));
    DestroyWindow(dlg);
}

TEST_F(DialogTest, ArrowKeysMoveAndCheckWithinTheGroup) {
    auto trail = Drive(h, frame, {"Down", "Down", "Down", "Up", "Left"}, [](HWND dlg) {
        CheckRadioButton(dlg, 201, 203, 201);
        SetFocus(GetDlgItem(dlg, 201));
    });
    const char *want[] = {"202 0100", "203 0010", "201 1000", "203 0010", "202 0100"};
    ASSERT_EQ(trail.size(), std::size(want));
    for (size_t i = 0; i < trail.size(); ++i) EXPECT_EQ(trail[i], want[i]) << "after key " << i;
    // Arrows do not leave a group: from OK (a group with Cancel and Skip) Right goes to Cancel.
    trail = Drive(h, frame, {"Right", "Right", "Right"},
                  [](HWND dlg) { SetFocus(GetDlgItem(dlg, IDOK)); });
    ASSERT_EQ(trail.size(), 3u);
    EXPECT_EQ(std::stoi(trail[0]), IDCANCEL);
    EXPECT_EQ(std::stoi(trail[1]), 881);
    EXPECT_EQ(std::stoi(trail[2]), IDOK);
}

TEST_F(DialogTest, MnemonicsSelectControlsAndLabelsSelectTheNext) {
    // Alt+N: the label "&Name:" gives the focus to the edit after it; Alt+C clicks the check
    // box; a plain "3" works where the focus takes no characters; in the edit "2" is typed.
    auto trail = Drive(h, frame, {"Alt+N", "Alt+C", "3", "Alt+N", "2"},
                       [](HWND dlg) { SetFocus(GetDlgItem(dlg, IDOK)); });
    const char *want[] = {"101 0000", "301 0001", "203 0011", "101 0011", "101 0011"};
    ASSERT_EQ(trail.size(), std::size(want));
    for (size_t i = 0; i < trail.size(); ++i) EXPECT_EQ(trail[i], want[i]) << "after key " << i;
    EXPECT_NE(std::find(Recorder::commands.begin(), Recorder::commands.end(), 203),
              Recorder::commands.end());
}

TEST_F(DialogTest, EnterPressesTheDefaultAndEscCancels) {
    Recorder::reset();
    struct Case {
        std::vector<std::string> answer;
        int result;
    } cases[] = {
        {{"key Enter"}, IDOK},
        {{"key Esc"}, IDCANCEL},
        {{"type typed", "key Enter"}, IDOK},  // Enter in an edit still presses OK
        {{"key Alt+S"}, 881},                 // a push button's mnemonic presses it
    };
    for (const auto &c : cases) {
        int r = h.modal([&] { return DialogBox(0, "NavBox", frame, Recorder::Proc); }, c.answer);
        EXPECT_EQ(r, c.result) << c.answer.front();
    }
    // The default changed at run time by BM_SETSTYLE, and by DM_SETDEFID.
    Recorder::onInit = [](HWND dlg) {
        SendDlgItemMessage(dlg, IDOK, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        SendDlgItemMessage(dlg, 881, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        SetFocus(GetDlgItem(dlg, 101));
    };
    EXPECT_EQ(h.modal([&] { return DialogBox(0, "NavBox", frame, Recorder::Proc); }, {"key Enter"}),
              881);
    Recorder::onInit = [](HWND dlg) {
        SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0);
        EXPECT_EQ(LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)), IDCANCEL);
        EXPECT_EQ(HIWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)), DC_HASDEFID);
        SetFocus(GetDlgItem(dlg, 101));
    };
    EXPECT_EQ(h.modal([&] { return DialogBox(0, "NavBox", frame, Recorder::Proc); }, {"key Enter"}),
              IDCANCEL);
}

TEST_F(DialogTest, LabelsWithMnemonicsStayInTheTextOutput) {
    // The underline under a mnemonic must not take its label out of the window's text list,
    // neither when drawn first, nor after the focus moves and the buttons repaint, nor for a
    // disabled (etched) label, which is one string, not two.
    Recorder::reset();
    Recorder::onInit = [](HWND dlg) { EnableWindow(GetDlgItem(dlg, 881), FALSE); };
    h.modal([&] { return DialogBox(0, "NavBox", frame, Recorder::Proc); },
            {"text", "key Tab", "key Tab", "key Tab", "text", "key Esc"});
    std::string out = h.modalOutput();
    size_t second = out.find("Dialog \"Navigate\"", out.find("Dialog \"Navigate\"") + 1);
    ASSERT_NE(second, std::string::npos) << out;
    // Drawn strings are the lines "x y \"text\"" under each window's header line.
    auto drawn = [](const std::string &part, const std::string &label) {
        int n = 0;
        std::istringstream in(part);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && isdigit((unsigned char)line[0]) &&
                line.size() > label.size() + 2 &&
                line.compare(line.size() - label.size() - 3, std::string::npos,
                             " \"" + label + "\"") == 0)
                ++n;
        }
        return n;
    };
    for (const std::string &part : {out.substr(0, second), out.substr(second)}) {
        for (const char *label : {"Name:", "Radio 1", "Check", "OK", "Cancel", "Skip"})
            EXPECT_EQ(drawn(part, label), 1) << label << " in\n" << part;
    }
}

TEST_F(DialogTest, TheFirstTabStopGetsTheFocusWithItsTextSelected) {
    // WM_INITDIALOG names the first tab stop although the dialog is not shown yet; the edit
    // that gets the focus has its whole text selected, so typing replaces it.
    static int first = 0;
    static std::string typed;
    first = 0;
    typed.clear();
    DLGPROC proc = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> BOOL {
        if (msg == WM_INITDIALOG) {
            first = GetDlgCtrlID((HWND)wParam);
            SetDlgItemText(dlg, 101, "old text");
            return TRUE;
        }
        if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
            char buf[64] = {0};
            GetDlgItemText(dlg, 101, buf, sizeof buf);
            typed = buf;
            EndDialog(dlg, (int)wParam);
            return TRUE;
        }
        return FALSE;
    };
    EXPECT_EQ(
        h.modal([&] { return DialogBox(0, "NavBox", frame, proc); }, {"type new", "key Enter"}),
        IDOK);
    EXPECT_EQ(first, 101);
    EXPECT_EQ(typed, "new");
}

TEST_F(DialogTest, CloseGivesCancel) {
    Recorder::reset();
    Recorder::onInit = [](HWND dlg) { PostMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); };
    EXPECT_EQ(h.modal([&] { return DialogBox(0, "NavBox", frame, Recorder::Proc); }, {}), IDCANCEL);
    ASSERT_FALSE(Recorder::commands.empty());
    EXPECT_EQ(Recorder::commands.back(), IDCANCEL);
}

TEST_F(DialogTest, InitDialogFocusRule) {
    Recorder::reset();
    // TRUE: the first tab stop (the edit) gets the focus.
    HWND dlg = CreateDialog(0, "NavBox", frame, Recorder::Proc);
    ShowWindow(dlg, SW_SHOW);
    h.pump();
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 101));
    DestroyWindow(dlg);
    // FALSE after setting the focus: the procedure's choice stays.
    static int chosen;
    DLGPROC keepFocus = [](HWND d, UINT msg, WPARAM, LPARAM) -> BOOL {
        if (msg == WM_INITDIALOG) {
            SetFocus(GetDlgItem(d, 881));
            return FALSE;
        }
        if (msg == WM_COMMAND) {
            chosen = GetDlgCtrlID(GetFocus());
            EndDialog(d, 0);
            return TRUE;
        }
        return FALSE;
    };
    int r = h.modal([&] { return DialogBox(0, "NavBox", frame, keepFocus); }, {"key Space"});
    EXPECT_EQ(r, 0);
    EXPECT_EQ(chosen, 881);  // Space pressed the button the procedure focused
}

TEST_F(DialogTest, ModalDialogDisablesTheTopLevelOwner) {
    Recorder::reset();
    HWND child = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, frame, (HMENU)11,
                              0, nullptr);
    bool ownerEnabledAfter = false;
    HWND parentSeen = 0;
    Recorder::onInit = [&](HWND dlg) { parentSeen = GetWindow(dlg, GW_OWNER); };
    int r = h.modal([&] { return DialogBox(0, "NavBox", child, Recorder::Proc); }, {"key Enter"});
    ownerEnabledAfter = IsWindowEnabled(frame);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(parentSeen, frame);  // an owner given as a child means its top-level window
    EXPECT_TRUE(ownerEnabledAfter);
    // WM_INITDIALOG runs before the loop disables the owner; the loop itself runs disabled.
    static bool duringLoop;
    duringLoop = true;
    Recorder::onCommand = [&](HWND, int) { duringLoop = IsWindowEnabled(frame); };
    h.modal([&] { return DialogBox(0, "NavBox", child, Recorder::Proc); }, {"key Enter"});
    EXPECT_FALSE(duringLoop);
    EXPECT_TRUE(IsWindowEnabled(frame));
}

BOOL GreenProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    static HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    static HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_CTLCOLOR) {
        if (HIWORD(lParam) == CTLCOLOR_DLG) return (BOOL)green;
        if (HIWORD(lParam) == CTLCOLOR_STATIC) {
            SetBkColor((HDC)wParam, RGB(0, 0, 255));
            return (BOOL)blue;
        }
    }
    return FALSE;
}

TEST_F(DialogTest, CtlColorBrushesPaintTheDialogAndItsStatics) {
    HWND dlg = CreateDialog(0, "ColorBox", frame, GreenProc);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    h.pump();
    HDC dc = GetDC(dlg);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));
    ReleaseDC(dlg, dc);
    HWND st = GetDlgItem(dlg, 20);
    RECT sr;
    GetClientRect(st, &sr);
    dc = GetDC(st);
    EXPECT_EQ(GetPixel(dc, sr.right / 2, sr.bottom / 2), RGB(0, 0, 255));
    ReleaseDC(st, dc);
    DestroyWindow(dlg);
    // Without an answer the background is the window colour.
    dlg = CreateDialog(0, "ColorBox", frame, PlainProc);
    ShowWindow(dlg, SW_SHOW);
    h.pump();
    dc = GetDC(dlg);
    EXPECT_EQ(GetPixel(dc, 2, 2), GetNearestColor(dc, GetSysColor(COLOR_WINDOW)));
    ReleaseDC(dlg, dc);
    DestroyWindow(dlg);
}

TEST_F(DialogTest, ItemTextsAndNumbers) {
    HWND dlg = CreateDialog(0, "NavBox", frame, PlainProc);
    ASSERT_TRUE(dlg);
    struct Case {
        const char *text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } cases[] = {
        {"42", FALSE, TRUE, 42},       {"  42 ", FALSE, TRUE, 42},
        {"-5", TRUE, TRUE, (UINT)-5},  {"-5", FALSE, FALSE, 0},
        {"65535", FALSE, TRUE, 65535}, {"65536", FALSE, FALSE, 0},
        {"32768", TRUE, FALSE, 0},     {"-32768", TRUE, TRUE, (UINT)-32768},
        {"12a", FALSE, FALSE, 0},      {"", FALSE, FALSE, 0},
        {"+7", TRUE, TRUE, 7},
    };
    for (const auto &c : cases) {
        SetDlgItemText(dlg, 101, c.text);
        BOOL ok = 2;
        UINT v = GetDlgItemInt(dlg, 101, &ok, c.isSigned);
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
        EXPECT_EQ(v, c.value) << "'" << c.text << "'";
    }
    SetDlgItemInt(dlg, 101, (UINT)-12, TRUE);
    char buf[16];
    EXPECT_EQ(GetDlgItemText(dlg, 101, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "-12");
    EXPECT_EQ(GetDlgItemText(dlg, 101, buf, 3), 2);  // truncated to the buffer
    EXPECT_STREQ(buf, "-1");
    EXPECT_EQ(GetDlgItem(dlg, 999), 0);
    EXPECT_EQ(GetDlgItemText(dlg, 999, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_NE(GetDlgItem(dlg, -1), 0);  // the label's id -1
    CheckDlgButton(dlg, 301, 1);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 301), 1u);
    EXPECT_EQ(SendDlgItemMessage(dlg, 301, BM_GETCHECK, 0, 0), 1);
    DestroyWindow(dlg);
}

TEST_F(DialogTest, DriveListsAndSelection) {
    const char *script =
        "DirBox DIALOG 0, 0, 100, 100\nBEGIN\n LISTBOX 622, 4, 4, 60, 80\n LTEXT \"\", 5, 4, 88, "
        "90, 8\nEND\n";
    std::string error;
    rc::RegisterModule(rc::ParseScript(script, "dir.rc", "", error));
    ASSERT_TRUE(rc::FindDialog("DirBox")) << error;
    HWND dlg = CreateDialog(0, "DirBox", frame, PlainProc);
    ASSERT_TRUE(dlg);
    char spec[32] = "*.*";
    ASSERT_TRUE(DlgDirList(dlg, spec, 622, 0, DDL_DRIVES | DDL_EXCLUSIVE));
    int count = (int)SendDlgItemMessage(dlg, 622, LB_GETCOUNT, 0, 0);
    ASSERT_GE(count, 1);
    bool sawC = false;
    for (int i = 0; i < count; ++i) {
        char item[16];
        SendDlgItemMessage(dlg, 622, LB_GETTEXT, i, (LPARAM)item);
        ASSERT_EQ(std::strlen(item), 5u) << item;
        EXPECT_EQ(item[0], '[');
        EXPECT_EQ(item[1], '-');
        EXPECT_EQ(item[3], '-');
        if (item[2] == 'c') {
            sawC = true;
            SendDlgItemMessage(dlg, 622, LB_SETCURSEL, i, 0);
        }
    }
    ASSERT_TRUE(sawC);
    char out[128];
    EXPECT_TRUE(DlgDirSelect(dlg, out, 622));
    EXPECT_STREQ(out, "c:");
    DestroyWindow(dlg);
}

}  // namespace
