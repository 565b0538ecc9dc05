// MDI on real windows, headless: children created through the client, maximise merging into
// the frame's menu bar, the Window menu list and its ids, Ctrl+F4 and Ctrl+F6, tiling and
// cascading, icons and restore, and "More Windows..." beyond nine children.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/driver.h"
#include "platform/automation/test_harness.h"
#include "platform/user/mdi/mdi_geometry.h"
#include "windows.h"

namespace {

constexpr UINT kFirstChild = 4100;
constexpr int kClientId = 10000;

HWND s_client = 0;
std::vector<std::string> s_activations;  // "+title" / "-title" for WM_MDIACTIVATE

std::string TitleOf(HWND h) {
    char t[128] = {0};
    GetWindowText(h, t, sizeof t);
    return t;
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(hwnd, s_client, msg, wParam, lParam);
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MDIACTIVATE) s_activations.push_back((wParam ? "+" : "-") + TitleOf(hwnd));
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

class MdiWindows : public ::testing::Test {
protected:
    plat::test::Harness h;
    HWND frame = 0;
    HMENU bar = 0, windowMenu = 0;

    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = "MdiTestFrame";
        ASSERT_TRUE(RegisterClass(&wc));
        wc.lpfnWndProc = ChildProc;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "MdiTestChild";
        ASSERT_TRUE(RegisterClass(&wc));
        // Five popups, the Window menu last at index 4, as the program has it.
        bar = CreateMenu();
        for (const char *name : {"&File", "&Disk", "&Tree", "&View"}) {
            HMENU p = CreatePopupMenu();
            AppendMenu(p, MF_STRING, 100 + (UINT)GetMenuItemCount(bar), "&Item");
            AppendMenu(bar, MF_POPUP, p, name);
        }
        windowMenu = CreatePopupMenu();
        AppendMenu(windowMenu, MF_STRING, 4001, "&Cascade");
        AppendMenu(windowMenu, MF_STRING, 4002, "&Tile");
        AppendMenu(bar, MF_POPUP, windowMenu, "&Window");
        frame = CreateWindow("MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20,
                             700, 500, 0, bar, 0, nullptr);
        ASSERT_TRUE(frame);
        CLIENTCREATESTRUCT ccs{windowMenu, kFirstChild};
        RECT cr;
        GetClientRect(frame, &cr);
        s_client = CreateWindow("mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                cr.right, cr.bottom, frame, (HMENU)kClientId, 0, &ccs);
        ASSERT_TRUE(s_client);
        ShowWindow(frame, SW_SHOW);
        h.pump();
        s_activations.clear();
    }
    void TearDown() override {
        if (IsWindow(frame)) DestroyWindow(frame);
        s_client = 0;
    }

    HWND NewChild(const char *title, LONG style = 0) {
        MDICREATESTRUCT mcs{};
        mcs.szClass = "MdiTestChild";
        mcs.szTitle = title;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = style;
        HWND c = (HWND)SendMessage(s_client, WM_MDICREATE, 0, (LPARAM)&mcs);
        h.pump();
        return c;
    }
    HWND Active(bool *maximised = nullptr) {
        LRESULT r = SendMessage(s_client, WM_MDIGETACTIVE, 0, 0);
        if (maximised) *maximised = HIWORD(r) != 0;
        return (HWND)LOWORD(r);
    }
    // The child entries of the Window menu: id and text, after the separator.
    std::vector<std::pair<UINT, std::string>> WindowList() {
        std::vector<std::pair<UINT, std::string>> out;
        int n = GetMenuItemCount(windowMenu);
        for (int i = 0; i < n; ++i) {
            UINT id = GetMenuItemID(windowMenu, i);
            if (id < kFirstChild) continue;
            char t[128] = {0};
            GetMenuString(windowMenu, i, t, sizeof t, MF_BYPOSITION);
            out.push_back({id, t});
        }
        return out;
    }
    RECT ClientRectOf(HWND child) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(0, s_client, (POINT *)&r, 2);
        return r;
    }
    // Keys as the program's loop sees them: the MDI system keys first.
    void MdiKey(const std::string &spec) {
        plat::LineResult r;
        ASSERT_TRUE(plat::ExecuteDriverLine("key " + spec, r)) << r.error;
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (TranslateMDISysAccel(s_client, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
};

TEST_F(MdiWindows, MaximiseMergesTheChildIntoTheFrameMenuBar) {
    HWND a = NewChild("Alpha");
    HWND b = NewChild("Beta");
    ASSERT_TRUE(a && b);
    bool max = true;
    EXPECT_EQ(Active(&max), b);
    EXPECT_FALSE(max);
    int before = GetMenuItemCount(bar);
    EXPECT_EQ(GetSubMenu(bar, 4), windowMenu);
    SendMessage(s_client, WM_MDIMAXIMIZE, (WPARAM)b, 0);
    h.pump();
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_EQ(Active(&max), b);
    EXPECT_TRUE(max);
    // The child's system menu comes first and its restore box last: the popups shift by one.
    EXPECT_EQ(GetMenuItemCount(bar), before + 2);
    EXPECT_EQ(GetSubMenu(bar, 5), windowMenu);
    EXPECT_EQ(TitleOf(frame), "Frame - Beta");
    // The maximised child fills the client with its frame outside it.
    RECT cr, inner;
    GetClientRect(s_client, &cr);
    GetClientRect(b, &inner);
    EXPECT_EQ(inner.right, cr.right);
    EXPECT_EQ(inner.bottom, cr.bottom);
    // Activating another child keeps the maximised state; the title follows.
    SendMessage(s_client, WM_MDIACTIVATE, (WPARAM)a, 0);
    h.pump();
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(TitleOf(frame), "Frame - Alpha");
    EXPECT_EQ(GetMenuItemCount(bar), before + 2);
    // The bar on screen names the popups after the merged system menu.
    std::string text = h.text();
    EXPECT_NE(text.find("\"File\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Window\""), std::string::npos) << text;
    SendMessage(s_client, WM_MDIRESTORE, (WPARAM)a, 0);
    h.pump();
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(GetMenuItemCount(bar), before);
    EXPECT_EQ(GetSubMenu(bar, 4), windowMenu);
    EXPECT_EQ(TitleOf(frame), "Frame");
    // A child created maximised merges at once.
    HWND c = NewChild("Gamma", WS_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(c));
    EXPECT_EQ(GetSubMenu(bar, 5), windowMenu);
    EXPECT_EQ(TitleOf(frame), "Frame - Gamma");
    // Destroying the maximised child hands the maximised state to the next one.
    SendMessage(s_client, WM_MDIDESTROY, (WPARAM)c, 0);
    h.pump();
    HWND next = Active(&max);
    EXPECT_EQ(next, a);
    EXPECT_TRUE(max);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_EQ(GetSubMenu(bar, 5), windowMenu);
    EXPECT_EQ(TitleOf(frame), "Frame - Alpha");
    // The last one gone: the bar and title are the frame's own again.
    SendMessage(s_client, WM_MDIDESTROY, (WPARAM)a, 0);
    SendMessage(s_client, WM_MDIDESTROY, (WPARAM)b, 0);
    h.pump();
    EXPECT_EQ(Active(), (HWND)0);
    EXPECT_EQ(GetMenuItemCount(bar), before);
    EXPECT_EQ(GetSubMenu(bar, 4), windowMenu);
    EXPECT_EQ(TitleOf(frame), "Frame");
}

TEST_F(MdiWindows, WindowMenuListsChildrenAndRenumbersWhenOneGoes) {
    HWND a = NewChild("A"), b = NewChild("B"), c = NewChild("C");
    using List = std::vector<std::pair<UINT, std::string>>;
    EXPECT_EQ(WindowList(), (List{{4100, "&1 A"}, {4101, "&2 B"}, {4102, "&3 C"}}));
    EXPECT_EQ(GetDlgCtrlID(c), 4102);
    EXPECT_EQ(GetMenuState(windowMenu, 4102, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    SendMessage(s_client, WM_MDIDESTROY, (WPARAM)b, 0);
    h.pump();
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(WindowList(), (List{{4100, "&1 A"}, {4101, "&2 C"}}));
    EXPECT_EQ(GetDlgCtrlID(c), 4101);
    // Choosing an entry activates its child; the check mark follows.
    h.command(4100);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetMenuState(windowMenu, 4100, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    EXPECT_EQ(GetMenuState(windowMenu, 4101, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // A new title shows in the list.
    SetWindowText(c, "C2");
    EXPECT_EQ(WindowList().back().second, "&2 C2");
    // The last child gone: no separator left behind.
    int items = GetMenuItemCount(windowMenu);
    SendMessage(s_client, WM_MDIDESTROY, (WPARAM)a, 0);
    SendMessage(s_client, WM_MDIDESTROY, (WPARAM)c, 0);
    h.pump();
    EXPECT_EQ(GetMenuItemCount(windowMenu), items - 3);
    EXPECT_EQ(GetMenuItemCount(windowMenu), 2);
}

TEST_F(MdiWindows, CtrlF6CyclesAndCtrlF4Closes) {
    HWND a = NewChild("A"), b = NewChild("B"), c = NewChild("C");
    ASSERT_EQ(Active(), c);
    s_activations.clear();
    MdiKey("Ctrl+F6");
    HWND next = Active();
    EXPECT_NE(next, c);
    EXPECT_TRUE(next == a || next == b);
    // Both windows hear of the change.
    ASSERT_EQ(s_activations.size(), 2u);
    EXPECT_EQ(s_activations[0], "-C");
    EXPECT_EQ(s_activations[1], "+" + TitleOf(next));
    MdiKey("Ctrl+Shift+F6");
    EXPECT_EQ(Active(), c);
    MdiKey("Ctrl+F4");
    EXPECT_FALSE(IsWindow(c));
    EXPECT_TRUE(Active() == a || Active() == b);
    EXPECT_EQ(WindowList().size(), 2u);
}

TEST_F(MdiWindows, TileAndCascadePlaceTheRealWindows) {
    std::vector<HWND> kids;
    for (const char *t : {"1", "2", "3", "4", "5"}) kids.push_back(NewChild(t));
    RECT area;
    GetClientRect(s_client, &area);
    struct Case {
        UINT msg;
        WPARAM how;
    } cases[] = {
        {WM_MDITILE, MDITILE_VERTICAL}, {WM_MDITILE, MDITILE_HORIZONTAL}, {WM_MDICASCADE, 0}};
    for (const Case &k : cases) {
        SendMessage(s_client, k.msg, k.how, 0);
        h.pump();
        std::vector<RECT> got;
        for (HWND w : kids) got.push_back(ClientRectOf(w));
        // Every window lies inside the client.
        for (const RECT &r : got) {
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, area.right);
            EXPECT_LE(r.bottom, area.bottom);
        }
        if (k.msg == WM_MDITILE) {
            // Tiles cover the client exactly once: areas add up and none overlap.
            long sum = 0;
            for (size_t i = 0; i < got.size(); ++i) {
                sum += (long)(got[i].right - got[i].left) * (got[i].bottom - got[i].top);
                for (size_t j = i + 1; j < got.size(); ++j) {
                    RECT x;
                    EXPECT_FALSE(IntersectRect(&x, &got[i], &got[j])) << i << " and " << j;
                }
            }
            EXPECT_EQ(sum, (long)area.right * area.bottom) << k.how;
            std::vector<RECT> want = plat::mdi::TileRects(5, area, k.how == MDITILE_HORIZONTAL);
            std::vector<RECT> sortedGot = got, sortedWant = want;
            auto byPos = [](const RECT &p, const RECT &q) {
                return p.left != q.left ? p.left < q.left : p.top < q.top;
            };
            std::sort(sortedGot.begin(), sortedGot.end(), byPos);
            std::sort(sortedWant.begin(), sortedWant.end(), byPos);
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_TRUE(EqualRect(&sortedGot[i], &sortedWant[i])) << i;
        } else {
            // A cascade: one size, each a fixed step right and down of the one behind it; the
            // active window in front is the last of the stack.
            std::sort(got.begin(), got.end(),
                      [](const RECT &p, const RECT &q) { return p.left < q.left; });
            int step = got[1].left - got[0].left;
            EXPECT_GT(step, 0);
            for (size_t i = 1; i < got.size(); ++i) {
                EXPECT_EQ(got[i].left - got[i - 1].left, step);
                EXPECT_EQ(got[i].top - got[i - 1].top, step);
                EXPECT_EQ(got[i].right - got[i].left, got[0].right - got[0].left);
                EXPECT_EQ(got[i].bottom - got[i].top, got[0].bottom - got[0].top);
            }
            RECT activeRect = ClientRectOf(Active());
            EXPECT_TRUE(EqualRect(&activeRect, &got.back()));
        }
    }
}

TEST_F(MdiWindows, MinimisedChildrenBecomeIconsAtTheBottomAndRestore) {
    HWND a = NewChild("Alpha"), b = NewChild("Beta");
    RECT was = ClientRectOf(a);
    SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    h.pump();
    EXPECT_TRUE(IsIconic(a));
    EXPECT_TRUE(IsIconic(b));
    RECT area, ia = ClientRectOf(a), ib = ClientRectOf(b);
    GetClientRect(s_client, &area);
    // Icons sit in a row along the client's bottom edge, side by side.
    EXPECT_EQ(ia.bottom, ib.bottom);
    EXPECT_LE(ia.bottom, area.bottom);
    EXPECT_GT(ia.top, area.bottom / 2);
    RECT x;
    EXPECT_FALSE(IntersectRect(&x, &ia, &ib));
    // Their titles are drawn under them.
    std::string text = h.text();
    EXPECT_NE(text.find("\"Alpha\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Beta\""), std::string::npos) << text;
    // Arranging packs them from the left.
    SendMessage(s_client, WM_MDIICONARRANGE, 0, 0);
    h.pump();
    ia = ClientRectOf(a);
    ib = ClientRectOf(b);
    EXPECT_LT(std::min(ia.left, ib.left), 40);
    // Restoring brings the window back where it was.
    SendMessage(s_client, WM_MDIRESTORE, (WPARAM)a, 0);
    h.pump();
    EXPECT_FALSE(IsIconic(a));
    RECT now = ClientRectOf(a);
    EXPECT_TRUE(EqualRect(&now, &was));
    EXPECT_EQ(Active(), a);
    // A double click on an icon restores it too.
    RECT sb;
    GetWindowRect(b, &sb);
    h.dblclick((sb.left + sb.right) / 2, (sb.top + sb.bottom) / 2);
    EXPECT_FALSE(IsIconic(b));
}

TEST_F(MdiWindows, MoreWindowsListsEveryChildBeyondNine) {
    std::vector<HWND> kids;
    for (int i = 1; i <= 11; ++i) kids.push_back(NewChild(("Doc " + std::to_string(i)).c_str()));
    auto list = WindowList();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[8], (std::pair<UINT, std::string>{4108, "&9 Doc 9"}));
    EXPECT_EQ(list[9], (std::pair<UINT, std::string>{4109, "&More Windows..."}));
    // The list names all eleven, the active one selected; Up and Enter pick Doc 10.
    h.modal(
        [&] {
            h.command(4109);
            return 0;
        },
        {"windows", "key Up", "key Enter"});
    std::string tree = h.modalOutput();
    EXPECT_NE(tree.find("\"Select Window\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("Doc 1"), std::string::npos) << tree;
    EXPECT_NE(tree.find("* \"Doc 11\""), std::string::npos) << tree;
    EXPECT_EQ(Active(), kids[9]);
    EXPECT_EQ(h.windows().find("Select Window"), std::string::npos);
    // Esc leaves the active child as it was.
    h.modal(
        [&] {
            h.command(4109);
            return 0;
        },
        {"key Home", "key Esc"});
    EXPECT_EQ(Active(), kids[9]);
    EXPECT_TRUE(IsWindowEnabled(frame));
}

}  // namespace

namespace {

std::vector<std::string> s_pressOrder;  // activations and presses in the order they happen

LRESULT CALLBACK PressChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MDIACTIVATE && wParam) s_pressOrder.push_back("+" + TitleOf(hwnd));
    if (msg == WM_LBUTTONDOWN) s_pressOrder.push_back("down " + TitleOf(hwnd));
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK PressPaneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN) s_pressOrder.push_back("down pane");
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// A press in the client area of a background child, or in a control inside it, activates the
// child first and then reaches the window under the pointer.
TEST_F(MdiWindows, ClickInBackgroundChildActivatesItThenActs) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PressChildProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "MdiPressChild";
    ASSERT_TRUE(RegisterClass(&wc));
    wc.lpfnWndProc = PressPaneProc;
    wc.lpszClassName = "MdiPressPane";
    ASSERT_TRUE(RegisterClass(&wc));
    auto make = [&](const char *title) {
        MDICREATESTRUCT mcs{};
        mcs.szClass = "MdiPressChild";
        mcs.szTitle = title;
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        HWND c = (HWND)SendMessage(s_client, WM_MDICREATE, 0, (LPARAM)&mcs);
        h.pump();
        return c;
    };
    HWND a = make("A");
    HWND b = make("B");
    CreateWindow("MdiPressPane", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, a, (HMENU)7, 0, nullptr);
    SendMessage(s_client, WM_MDITILE, 0, 0);
    SendMessage(s_client, WM_MDIACTIVATE, (WPARAM)b, 0);
    h.pump();
    ASSERT_EQ(Active(), b);
    for (bool onPane : {false, true}) {
        SendMessage(s_client, WM_MDIACTIVATE, (WPARAM)b, 0);
        h.pump();
        s_pressOrder.clear();
        POINT p{onPane ? 10 : 60, onPane ? 10 : 60};
        ClientToScreen(a, &p);
        h.click(p.x, p.y);
        EXPECT_EQ(Active(), a) << onPane;
        std::vector<std::string> want = {"+A", onPane ? "down pane" : "down A"};
        EXPECT_EQ(s_pressOrder, want) << onPane;
    }
}
