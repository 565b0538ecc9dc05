// Follow mode: how a file's change is told from its length and time, and a followed view on
// the headless platform keeping up with a log that grows, is read back while it grows, and is
// cut shorter.
#include "viewer/follow_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "common/view_frame.h"
#include "platform/automation/test_harness.h"
#include "viewer/file_buffer.h"
#include "viewer/format_page.h"
#include "viewer/view_window.h"

namespace {

namespace fs = std::filesystem;

TEST(FollowMode, ClassifyGrowth) {
    struct Case {
        int64_t oldSize, oldTime, newSize, newTime;
        FileGrowth want;
    } cases[] = {
        {100, 5, 100, 5, FileGrowth::kSame},      {100, 5, 150, 6, FileGrowth::kGrew},
        {100, 5, 150, 5, FileGrowth::kGrew},  // within the same second
        {0, 5, 10, 6, FileGrowth::kGrew},     // an empty log gets its first line
        {100, 5, 40, 6, FileGrowth::kRewritten},  {100, 5, 0, 6, FileGrowth::kRewritten},
        {100, 5, 100, 9, FileGrowth::kRewritten},  // rewritten to the same length
        {100, 0, 100, 9, FileGrowth::kSame},       // no time recorded: the length tells
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyGrowth(c.oldSize, c.oldTime, c.newSize, c.newTime), c.want)
            << c.oldSize << " " << c.oldTime << " -> " << c.newSize << " " << c.newTime;
}

class FollowModeTest : public quen_test::ViewFrameTest {
protected:
    static std::string Lines(const char *stem, int from, int to) {
        std::string s;
        for (int i = from; i <= to; ++i) s += std::string(stem) + " " + std::to_string(i) + "\n";
        return s;
    }
    std::string Host() { return h_->driveDir('C') + "/LIVE.LOG"; }
    void Append(const std::string &text) {
        std::ofstream(Host(), std::ios::binary | std::ios::app) << text;
    }
    bool Shows(const std::string &row) {
        return h_->text().find("\"" + row + "\"") != std::string::npos;
    }
};

TEST_F(FollowModeTest, FollowsAGrowingLogAndItsTruncation) {
    // Two blocks' worth, so following must not restart at line 1 or read from the start.
    std::ofstream(Host(), std::ios::binary) << Lines("log", 1, 5000);
    ASSERT_EQ(OpenViewWindow("C:\\LIVE.LOG", 0, FALSE), 1);
    HWND view = g_view.current;
    h_->pump();
    ToggleFollowMode(g_app.frame);
    h_->pump();
    EXPECT_TRUE(CurrentViewFollows());
    EXPECT_TRUE(Shows("log 5000"));

    // Appended lines show at the next tick, the last page kept in view.
    Append(Lines("more", 1, 30));
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_EQ(g_view.current, view);
    EXPECT_EQ(g_fb.lastLine, 5030);
    EXPECT_TRUE(Shows("more 30"));
    EXPECT_FALSE(Shows("log 1"));
    EXPECT_NE(h_->text().find("Size:44,124"), std::string::npos);

    // A line written in two pieces: the half line first, then the whole one.
    Append("half");
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_TRUE(Shows("half"));
    Append(" and whole\n");
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_TRUE(Shows("half and whole"));
    EXPECT_EQ(g_fb.lastLine, 5031);

    // Scrolled back, the view reads on where it is; the new length is taken in all the same,
    // so the next read does not start the file again at line 1.
    h_->key("Home");
    Append(Lines("late", 1, 3));
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_EQ(g_file.topLine, 1);
    EXPECT_TRUE(Shows("log 1"));
    h_->key("PgDn");
    EXPECT_GT(g_file.topLine, 1);
    h_->key("End");
    EXPECT_TRUE(Shows("late 3"));
    Append(Lines("again", 1, 2));
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_TRUE(Shows("again 2"));

    // Cut shorter: the end of what is left, nothing of the lines that went.
    fs::resize_file(Host(), 0);
    Append(Lines("new", 1, 3));
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_EQ(g_view.current, view);
    EXPECT_EQ(g_fb.lastLine, 3);
    EXPECT_TRUE(Shows("new 3"));
    EXPECT_FALSE(Shows("again 2"));
    EXPECT_FALSE(Shows("more 30"));

    // Off: the file grows unseen until the view reads it.
    ToggleFollowMode(g_app.frame);
    EXPECT_FALSE(CurrentViewFollows());
    Append(Lines("unseen", 1, 1));
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_FALSE(Shows("unseen 1"));
}

TEST_F(FollowModeTest, WrappedLinesFollowToTheLastRow) {
    g_settings.WrapLines = 1;
    std::string long1(900, 'a'), long2(1200, 'b');
    std::ofstream(Host(), std::ios::binary) << Lines("log", 1, 200);
    ASSERT_EQ(OpenViewWindow("C:\\LIVE.LOG", 0, FALSE), 1);
    h_->pump();
    ToggleFollowMode(g_app.frame);
    h_->pump();
    Append(long1 + "\n" + long2 + "z\n");
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_EQ(g_fb.lastLine, 202);
    ASSERT_GT(g_page.rowCount, 0);
    // The last line's last row at the bottom of the page.
    EXPECT_EQ(g_page.rowLine.back(), 202);
    EXPECT_EQ(std::string(PageRow(g_page.rowCount - 1)).back(), 'z');
    EXPECT_EQ(g_page.rowCount, g_view.pageRows);
}

TEST_F(FollowModeTest, AnEmptyLogGetsItsFirstLines) {
    std::ofstream(Host(), std::ios::binary) << "";
    ASSERT_EQ(OpenViewWindow("C:\\LIVE.LOG", 0, FALSE), 1);
    h_->pump();
    ToggleFollowMode(g_app.frame);
    Append(Lines("first", 1, 2));
    h_->wait(FOLLOW_TIMER_MS + 10);
    EXPECT_TRUE(Shows("first 1"));
    EXPECT_TRUE(Shows("first 2"));
    EXPECT_EQ(g_fb.lastLine, 2);
}

}  // namespace
