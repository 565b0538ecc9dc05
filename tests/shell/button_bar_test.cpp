// The button bar in a started frame: the button table, a press sends its command only when
// released over its button, Tab in the find box does nothing, hiding the bar gives the MDI
// client the top of the frame.
#include "shell/button_bar.h"

#include <string>
#include <vector>

#include "app/find_pattern.h"
#include "app/resource.h"
#include "platform/automation/test_harness.h"
#include "search/find_history.h"
#include "shell/frame.h"
#include "shell_fixture.h"

namespace {

std::vector<WPARAM> s_commands;
WNDPROC s_frameProc = nullptr;

// Records the commands the bar posts to the frame instead of running them.
LRESULT RecordingFrame(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND && lp == 0 && wp != IDM_BUTTONBAR) {
        s_commands.push_back(wp);
        return 0;
    }
    return CallWindowProc(s_frameProc, w, m, wp, lp);
}

class ButtonBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        HINSTANCE inst = GetCurrentInstance();
        ASSERT_TRUE(InitApplication(inst));
        ASSERT_TRUE(InitInstance(inst, SW_SHOWNORMAL));
        h_.pump();
        RemoveSplash();
        if (!IsWindowVisible(g_app.buttonBar))
            SendMessage(g_app.frame, WM_COMMAND, IDM_BUTTONBAR, 0);
        h_.pump();
        ASSERT_TRUE(IsWindowVisible(g_app.buttonBar));
        s_commands.clear();
        s_frameProc = (WNDPROC)SetWindowLong(g_app.frame, GWL_WNDPROC, (LONG_PTR)RecordingFrame);
    }
    void TearDown() override {
        ResetFindPattern();
        ClearFindHistory();
        if (g_app.frame && IsWindow(g_app.frame)) DestroyWindow(g_app.frame);
        UnregisterClass(FRAME_CLASS, GetCurrentInstance());
        quen_test::ResetAppState();
    }
    // The screen point inside button i (dx, dy from its top left).
    POINT At(int i, int dx = 2, int dy = 2) {
        POINT p{g_barButtons[i].x + dx, g_barButtons[i].y + dy};
        ClientToScreen(g_app.buttonBar, &p);
        return p;
    }
    plat::test::Harness h_;
};

TEST_F(ButtonBarTest, TableFromTheIconSize) {
    const int cx = g_app.iconCx, cy = g_app.iconCy;
    const WORD commands[kBarButtons] = {101, 102, 142, 220, 223, 222, 320, 201, 202, 200, 203, 103};
    for (int i = 0; i < kBarButtons; ++i) {
        const BarButton &b = g_barButtons[i];
        EXPECT_EQ(b.command, commands[i]) << i;
        EXPECT_EQ(b.x, (i + 5) * cx + 4) << i;
        EXPECT_EQ(b.y, 4);
        EXPECT_EQ(b.width, cx - 9);
        EXPECT_EQ(b.height, cy / 2 + 2);
        EXPECT_TRUE(b.icon) << i;
    }
}

TEST_F(ButtonBarTest, CommandOnlyOnReleaseOverTheButton) {
    for (int i = 0; i < kBarButtons; ++i) {
        s_commands.clear();
        POINT p = At(i);
        h_.click(p.x, p.y);
        ASSERT_EQ(s_commands.size(), 1u) << i;
        EXPECT_EQ(s_commands[0], g_barButtons[i].command);
    }
    // Off and back on before the release still sends; released off sends nothing.
    s_commands.clear();
    POINT on = At(7), off = At(7, 2, 40);
    POINT c = on;
    ScreenToClient(g_app.buttonBar, &c);
    POINT o = off;
    ScreenToClient(g_app.buttonBar, &o);
    SendMessage(g_app.buttonBar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    SendMessage(g_app.buttonBar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(o.x, o.y));
    SendMessage(g_app.buttonBar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    SendMessage(g_app.buttonBar, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    h_.pump();
    EXPECT_EQ(s_commands, std::vector<WPARAM>{IDM_HOME});
    s_commands.clear();
    h_.drag(on.x, on.y, off.x, off.y);
    EXPECT_TRUE(s_commands.empty());
}

TEST_F(ButtonBarTest, TabInTheFindBoxIsInert) {
    RECT r;
    GetWindowRect(g_app.barCombo, &r);
    h_.click(r.left + 10, (r.top + r.bottom) / 2);
    HWND focus = GetFocus();
    ASSERT_TRUE(focus == g_app.barCombo || IsChild(g_app.barCombo, focus));
    h_.key("Tab");
    EXPECT_EQ(GetFocus(), focus);
    EXPECT_TRUE(s_commands.empty());
}

TEST_F(ButtonBarTest, HidingMovesTheMdiClientUp) {
    RECT before;
    GetWindowRect(g_app.mdiClient, &before);
    SendMessage(g_app.frame, WM_COMMAND, IDM_BUTTONBAR, 0);
    h_.pump();
    EXPECT_FALSE(IsWindowVisible(g_app.buttonBar));
    RECT after, frame;
    GetWindowRect(g_app.mdiClient, &after);
    GetClientRect(g_app.frame, &frame);
    POINT origin{0, 0};
    ClientToScreen(g_app.frame, &origin);
    EXPECT_EQ(after.top, origin.y);
    EXPECT_EQ(before.top, origin.y + g_app.iconCy / 2 + 12);
    SendMessage(g_app.frame, WM_COMMAND, IDM_BUTTONBAR, 0);
    h_.pump();
    EXPECT_TRUE(IsWindowVisible(g_app.buttonBar));
    GetWindowRect(g_app.mdiClient, &after);
    EXPECT_EQ(after.top, before.top);
}

}  // namespace

namespace {

// Text typed in the find box goes through the hex parser or the pattern check when the find
// request is hex or a regular expression.
TEST_F(ButtonBarTest, FindBoxTextFollowsTheRequestsMode) {
    std::vector<std::string> boxes;
    plat::test::AnswerMessageBoxes([&boxes](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text);
        return IDNO;
    });
    g_findPattern.isHex = TRUE;
    SetWindowText(g_app.barCombo, "0d 0a");
    ASSERT_TRUE(TakeFindText(-1));
    EXPECT_EQ(g_findPattern.hexLen1, 2);
    EXPECT_EQ(std::string(g_findPattern.findString1, 2), "\r\n");
    EXPECT_STREQ(g_findPattern.hexText1, "0d 0a");
    SetWindowText(g_app.barCombo, "zz");
    EXPECT_FALSE(TakeFindText(-1));  // not hex, and No keeps hex on
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Invalid hex digit!\nTurn hex find off?");
    g_findPattern.isHex = FALSE;
    g_findPattern.isRegExp = TRUE;
    SetWindowText(g_app.barCombo, "ab[");
    EXPECT_FALSE(TakeFindText(-1));
    EXPECT_EQ(boxes.back(), "The find text is not a valid regular expression.");
    plat::test::AnswerMessageBoxes(nullptr);
}

}  // namespace
