// The menu bar and its loop driven like a user would, headless: message order, popup indexes,
// keyboard and mouse use, greyed items, accelerators, the system menu. A menu loop is modal, so
// the input after the line that opens it is fed to the loop as it goes idle, as the automation
// driver's script lines are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/test_harness.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/menus/accel_table.h"
#include "windows.h"

namespace {

struct Event {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Event> s_events;
bool s_f1SeenAtIdle = false;

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
        case WM_MENUSELECT:
        case WM_COMMAND:
        case WM_SYSCOMMAND: s_events.push_back({msg, wParam, lParam}); break;
        case WM_ENTERIDLE:
            if (wParam == MSGF_MENU && GetKeyState(VK_F1) < 0) {
                s_f1SeenAtIdle = true;
            }
            return 0;
    }
    if (msg == WM_SYSCOMMAND && wParam == SC_CLOSE) {
        return 0;  // the test keeps its window
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class MenuLoop : public ::testing::Test {
protected:
    plat::test::Harness h;
    HWND frame = 0;
    HMENU bar = 0, file = 0, view = 0;

    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "MenuTestFrame";
        RegisterClass(&wc);
        bar = CreateMenu();
        file = CreatePopupMenu();
        view = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, "&Open/Dir...\tCtrl+O");
        AppendMenu(file, MF_STRING | MF_GRAYED, 99, "&Print...\tCtrl+P");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_STRING, 103, "E&xit");
        AppendMenu(view, MF_STRING | MF_CHECKED, 107, "&Text\tCtrl+T");
        AppendMenu(view, MF_STRING, 104, "&Hex");
        AppendMenu(bar, MF_POPUP, file, "&File");
        AppendMenu(bar, MF_POPUP, view, "&View");
        frame = CreateWindow("MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 50, 40, 500, 300, 0,
                             bar, 0, nullptr);
        ShowWindow(frame, SW_SHOW);
        h.pump();
        s_events.clear();
        s_f1SeenAtIdle = false;
    }

    // Screen point inside bar item `i`.
    POINT BarPoint(int i) {
        POINT c{0, 0};
        ClientToScreen(frame, &c);
        int barH = plat::menus::MenuBarHeight(bar, 480);
        // Items are laid out from the bar's left edge; "&File" and "&View" are each well over
        // 20 pixels wide, so 12 px into the first and its width + 12 into the second.
        return POINT{c.x + (i == 0 ? 12 : 60), c.y - barH / 2};
    }

    // Runs `first` (which opens a menu) and gives `rest` to the menu loop line by line each time
    // it goes idle; returns what the query lines among them printed.
    std::string InMenu(const std::string &first, const std::vector<std::string> &rest) {
        h.modal(
            [&] {
                h.run(first);
                return 0;
            },
            rest);
        return h.modalOutput();
    }

    std::vector<Event> Of(UINT msg) const {
        std::vector<Event> out;
        for (const Event &e : s_events) {
            if (e.msg == msg) out.push_back(e);
        }
        return out;
    }
};

TEST_F(MenuLoop, KeyboardOpensChoosesAndReportsInOrder) {
    // Down twice: over the greyed Print to Exit, skipping the separator.
    std::string seen =
        InMenu("key Alt+F", {"windows", "text", "key Down", "key Down", "key Enter"});
    // While open, a window of class Menu shows the File items.
    EXPECT_NE(("\n" + seen).find("\nMenu "), std::string::npos) << seen;
    EXPECT_NE(seen.find("\"Open/Dir...\""), std::string::npos) << seen;
    // Alt+F reaches the default procedure as the keyboard menu command, then the menu starts.
    ASSERT_GE(s_events.size(), 2u);
    EXPECT_EQ(s_events[0].msg, (UINT)WM_SYSCOMMAND);
    EXPECT_EQ(s_events[0].wParam & 0xFFF0, (WPARAM)SC_KEYMENU);
    EXPECT_EQ(s_events[1].msg, (UINT)WM_INITMENU);
    EXPECT_EQ(s_events[1].wParam, bar);
    std::vector<Event> popups = Of(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].wParam, file);
    EXPECT_EQ(LOWORD(popups[0].lParam), 0);
    EXPECT_EQ(HIWORD(popups[0].lParam), 0);
    // Highlighted items in turn: the File title, Open, Print (greyed), Exit, then the close.
    std::vector<Event> sel = Of(WM_MENUSELECT);
    std::vector<WPARAM> ids;
    for (const Event &e : sel) ids.push_back(e.wParam);
    std::vector<WPARAM> want = {file, 101, 99, 103, 0};
    EXPECT_EQ(ids, want);
    EXPECT_EQ(LOWORD(sel.back().lParam), 0xFFFF);
    EXPECT_TRUE(LOWORD(sel[2].lParam) & MF_GRAYED);
    std::vector<Event> cmds = Of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, 103u);
    EXPECT_EQ(cmds[0].lParam, 0);
    EXPECT_EQ(("\n" + h.windows()).find("\nMenu "), std::string::npos);
}

TEST_F(MenuLoop, ArrowsMoveBetweenPopupsAndEscBacksOut) {
    // F10 highlights File; Right moves the bar highlight to View without opening it; Down opens
    // View; Left goes to File, opened at once; Esc closes File (the bar stays highlighted), Esc
    // leaves the menu.
    InMenu("key F10", {"key Right", "key Down", "key Left", "key Esc", "key Esc"});
    std::vector<Event> popups = Of(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].wParam, view);
    EXPECT_EQ(LOWORD(popups[0].lParam), 1);
    EXPECT_EQ(popups[1].wParam, file);
    EXPECT_EQ(LOWORD(popups[1].lParam), 0);
    EXPECT_TRUE(Of(WM_COMMAND).empty());
    EXPECT_EQ(("\n" + h.windows()).find("\nMenu "), std::string::npos);
    InMenu("key Alt+V", {"key H"});  // the mnemonic chooses Hex
    std::vector<Event> cmds = Of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, 104u);
}

TEST_F(MenuLoop, GreyedItemsCannotBeChosen) {
    InMenu("key Alt+F", {"key P", "key Esc", "key Esc"});  // Print is greyed
    EXPECT_TRUE(Of(WM_COMMAND).empty());
    EXPECT_EQ(("\n" + h.windows()).find("\nMenu "), std::string::npos);
}

TEST_F(MenuLoop, MouseClickClickAndPressDragRelease) {
    POINT f = BarPoint(0);
    // A click opens File and leaves it open; a click on the first item, just below the bar,
    // chooses it.
    std::string seen =
        InMenu("click " + std::to_string(f.x) + " " + std::to_string(f.y),
               {"text", "click " + std::to_string(f.x + 10) + " " + std::to_string(f.y + 20)});
    EXPECT_NE(seen.find("\"Open/Dir...\""), std::string::npos) << seen;
    std::vector<Event> cmds = Of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, 101u);
    s_events.clear();
    POINT v = BarPoint(1);
    // Press on View, release on Text.
    InMenu("drag " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
               std::to_string(v.x + 10) + " " + std::to_string(v.y + 20),
           {});
    cmds = Of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, 107u);
    ASSERT_FALSE(Of(WM_INITMENUPOPUP).empty());
    EXPECT_EQ(Of(WM_INITMENUPOPUP).at(0).wParam, view);
    EXPECT_EQ(("\n" + h.windows()).find("\nMenu "), std::string::npos);
}

TEST_F(MenuLoop, HeldF1IsVisibleWhileTheMenuIsOpen) {
    InMenu("key Alt+F", {"key F1", "key Esc", "key Esc"});
    EXPECT_TRUE(s_f1SeenAtIdle);
}

TEST_F(MenuLoop, SystemMenuGreysByStateAndSendsSysCommand) {
    HMENU sys = GetSystemMenu(frame, FALSE);
    ASSERT_NE(sys, 0);
    // Close is chosen by its mnemonic.
    std::string seen = InMenu("key Alt+Space", {"text", "key C"});
    EXPECT_NE(seen.find("\"Restore\""), std::string::npos) << seen;
    // Restore is greyed for a normal window.
    EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(GetMenuState(sys, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    std::vector<Event> popups = Of(WM_INITMENUPOPUP);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(HIWORD(popups[0].lParam), 1);
    std::vector<Event> sc = Of(WM_SYSCOMMAND);
    ASSERT_FALSE(sc.empty());
    EXPECT_EQ(sc.back().wParam & 0xFFF0, (WPARAM)SC_CLOSE);
}

TEST_F(MenuLoop, AcceleratorsSendTheAcceleratorFormAndHonourGreyedItems) {
    // Keys without modifiers, so the held-key state plays no part here.
    HACCEL acc = plat::menus::NewAccelTable({{VK_F3, 203, rc::kAccelVirtKey},
                                             {VK_F5, 99, rc::kAccelVirtKey},  // Print: greyed
                                             {VK_F7, 101, rc::kAccelVirtKey}});
    struct Case {
        UINT vk;
        int handled;
        int cmd;  // -1: no WM_COMMAND
    } cases[] = {{VK_F3, 1, 203}, {VK_F5, 1, -1}, {VK_F7, 1, 101}, {VK_F6, 0, -1}};
    for (const Case &c : cases) {
        s_events.clear();
        MSG m{frame, WM_KEYDOWN, c.vk, 0, 0, {0, 0}};
        EXPECT_EQ(TranslateAccelerator(frame, acc, &m), c.handled) << c.vk;
        std::vector<Event> cmds = Of(WM_COMMAND);
        if (c.cmd < 0) {
            EXPECT_TRUE(cmds.empty()) << c.vk;
        } else {
            ASSERT_EQ(cmds.size(), 1u) << c.vk;
            EXPECT_EQ(cmds[0].wParam, (WPARAM)c.cmd);
            EXPECT_EQ(LOWORD(cmds[0].lParam), 0);
            EXPECT_EQ(HIWORD(cmds[0].lParam), 1);
            // The program may update its items first, as with a menu.
            EXPECT_EQ(s_events.front().msg, (UINT)WM_INITMENU);
        }
    }
    // Once enabled, the same key fires.
    EnableMenuItem(bar, 99, MF_BYCOMMAND | MF_ENABLED);
    s_events.clear();
    MSG m{frame, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    TranslateAccelerator(frame, acc, &m);
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Of(WM_COMMAND)[0].wParam, 99u);
}

}  // namespace
