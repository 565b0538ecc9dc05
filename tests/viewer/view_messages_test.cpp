// Messages reaching a view at any time: scroll steps and activations sent to a view that is not
// current, while the viewer's blocks are unlocked (as between two messages of the program's
// loop, where the platform sends messages while it cooks input), and from inside the
// platform's own peek of a click. Blocks move whenever they are locked again, so a pointer
// kept from an earlier lock shows up under the sanitizer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/app_state.h"
#include "common/view_frame.h"
#include "platform/automation/test_harness.h"
#include "platform/kernel/memory_internal.h"
#include "viewer/file_buffer.h"
#include "viewer/view_window.h"

namespace {

class ViewMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<plat::test::Harness>();
        quen_test::ResetViewer(64);
        if (HasFatalFailure()) return;
        g_settings.NextFile.tile = 1;
        quen_test::CreateViewFrame(*h_, 1024, 768);
        plat::SetMoveOnLock(true);
        first_ = Open("ALPHA.TXT", "alpha");
        second_ = Open("BETA.TXT", "beta");
        ASSERT_TRUE(first_ && second_);
        ASSERT_NE(first_, second_);
        ASSERT_EQ(g_view.current, second_);
    }
    void TearDown() override {
        plat::SetMoveOnLock(false);
        if (!g_viewer.blockBuffer) LockViewerBlocks();
        quen_test::CloseViewFrame();
        h_.reset();
    }
    HWND Open(const char *name, const char *stem) {
        std::string text;
        for (int i = 1; i <= 300; ++i) text += std::string(stem) + " " + std::to_string(i) + "\n";
        std::ofstream(h_->driveDir('C') + "/" + name, std::ios::binary) << text;
        std::string path = std::string("C:\\") + name;
        if (OpenViewWindow(path.c_str(), 0, FALSE) != 1) return 0;
        h_->pump();
        return g_view.current;
    }
    static void Steps(HWND view, int n) {
        for (int i = 0; i < n; ++i) SendMessage(view, WM_VSCROLL, SB_LINEDOWN, 0);
    }
    // The top line a view shows: the live one for the current view, its record's otherwise.
    static LONG TopOf(HWND view) {
        if (view == g_view.current) return g_file.topLine;
        WinData *wd = ViewWinData(view);
        return wd ? wd->file.topLine : -1;
    }
    // The blocks are unlocked again, with no lock left behind by a view.
    static void ExpectUnlocked() {
        EXPECT_EQ(g_viewer.blockBuffer, nullptr);
        EXPECT_EQ(g_viewer.lineTable, nullptr);
        EXPECT_EQ(GlobalFlags(g_viewer.hBlockBuffer) & 0xFFu, 0u);
        EXPECT_EQ(GlobalFlags(g_viewer.hLineTable) & 0xFFu, 0u);
    }
    std::unique_ptr<plat::test::Harness> h_;
    HWND first_ = 0, second_ = 0;
};

TEST_F(ViewMessagesTest, BackgroundViewScrolledWhileBlocksUnlocked) {
    Steps(second_, 5);
    ASSERT_EQ(g_file.topLine, 6);
    UnlockViewerBlocks();
    Steps(first_, 2);
    ExpectUnlocked();
    // Each view has its own place: the one scrolled moved, the other kept the place it had
    // reached (not the one of its last activation).
    EXPECT_EQ(TopOf(first_), 3);
    EXPECT_EQ(TopOf(second_), 6);
    Steps(second_, 1);
    ExpectUnlocked();
    EXPECT_EQ(TopOf(second_), 7);
    EXPECT_EQ(TopOf(first_), 3);
    ASSERT_TRUE(LockViewerBlocks());
    h_->pump();
    EXPECT_NE(h_->text().find("\"alpha 3\""), std::string::npos);
    EXPECT_NE(h_->text().find("\"beta 7\""), std::string::npos);
}

TEST_F(ViewMessagesTest, ActivationsWhileBlocksUnlocked) {
    Steps(second_, 4);
    UnlockViewerBlocks();
    // The MDI client's activation, then the child's own, back and forth.
    SendMessage(g_app.mdiClient, WM_MDIACTIVATE, (WPARAM)first_, 0);
    SendMessage(first_, WM_CHILDACTIVATE, 0, 0);
    ExpectUnlocked();
    EXPECT_EQ(g_view.current, first_);
    EXPECT_EQ(TopOf(second_), 5);
    Steps(first_, 3);
    SendMessage(second_, WM_CHILDACTIVATE, 0, 0);
    SendMessage(g_app.mdiClient, WM_MDIACTIVATE, (WPARAM)second_, 0);
    SendMessage(first_, WM_MDIACTIVATE, FALSE, (LPARAM)first_);
    ExpectUnlocked();
    EXPECT_EQ(g_view.current, second_);
    EXPECT_EQ(g_file.topLine, 5);
    EXPECT_EQ(TopOf(first_), 4);
    // The frame's save of the current view (its minimising) is safe there too.
    Steps(second_, 2);
    SaveCurrentViewState();
    ExpectUnlocked();
    EXPECT_EQ(ViewWinData(second_)->file.topLine, 7);
    ASSERT_TRUE(LockViewerBlocks());
}

TEST_F(ViewMessagesTest, ClickAndWheelOnTheBackgroundViewFromThePlatformsPeek) {
    Steps(second_, 2);
    RECT r;
    GetWindowRect(first_, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // The harness's own loop dispatches with the blocks unlocked; the platform sends the
    // activation while it cooks the press inside its peek.
    UnlockViewerBlocks();
    h_->click(x, y);
    ExpectUnlocked();
    EXPECT_EQ(g_view.current, first_);
    EXPECT_EQ(TopOf(second_), 3);
    h_->run("wheel " + std::to_string(x) + " " + std::to_string(y) + " -1");
    ExpectUnlocked();
    EXPECT_EQ(TopOf(first_), 4);
    EXPECT_EQ(TopOf(second_), 3);
    ASSERT_TRUE(LockViewerBlocks());
}

}  // namespace
