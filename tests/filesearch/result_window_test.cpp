// The search-result window in a running frame: a full list carries the refused item into a
// new window that goes on with the same search, the view open before a content search keeps
// its file and line, and content searches through files that are not text or are very large.
#include "filesearch/result_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/find_pattern.h"
#include "common/app_reset.h"
#include "filesearch/file_search_commands.h"
#include "filesearch/file_search_engine.h"
#include "filesearch/search_criteria.h"
#include "platform/automation/test_harness.h"
#include "search_frame_fixture.h"
#include "shell/frame.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

class ResultWindow : public quen_test::SearchFrameTest {};

TEST_F(ResultWindow, AFullListCarriesTheRefusedItemIntoANewWindow) {
    for (const char *name : {"a.qlg", "b.qlg", "s/c.qlg", "s/d.qlg", "s/e.qlg"}) Write(name, "x");
    g_results.capacity = 3;
    lstrcpy(g_criteria.maskText, "C:\\*.qlg");
    StartFileSearchAsk(g_app.frame, FALSE);
    h_.pump();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_[0], "List box is full.\nContinue in another window?");
    auto lists = Lists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].size(), 3u);
    EXPECT_EQ(lists[1].size(), 2u);
    std::vector<std::string> all = lists[0];
    all.insert(all.end(), lists[1].begin(), lists[1].end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"C:\\A.QLG", "C:\\B.QLG", "C:\\S\\C.QLG",
                                             "C:\\S\\D.QLG", "C:\\S\\E.QLG"}));
}

TEST_F(ResultWindow, TheViewOpenBeforeAContentSearchKeepsItsFileAndLine) {
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\n";
    Write("view.txt", text);
    Write("s/hit.qlg", "one NEEDLE\n");
    // The program's loop locks the viewer's blocks around each message; here they stay locked.
    ASSERT_TRUE(LockViewerBlocks());
    ASSERT_EQ(OpenViewWindow("C:\\VIEW.TXT", 0, FALSE), 1);
    HWND view = g_view.current;
    g_file.topLine = 120;
    SyncPage(FALSE);
    lstrcpy(g_findPattern.findString1, "NEEDLE");
    g_criteria.containing = TRUE;
    g_criteria.listLines = TRUE;
    lstrcpy(g_criteria.maskText, "C:\\*.qlg");
    StartFileSearchAsk(g_app.frame, FALSE);
    h_.pump();
    auto lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"C:\\S\\HIT.QLG :     1: one NEEDLE"}));
    // The live state is the view's again, not the searched file's.
    ASSERT_TRUE(IsWindow(view));
    EXPECT_EQ(g_view.current, view);
    EXPECT_STREQ(g_file.path, "C:\\VIEW.TXT");
    EXPECT_EQ(g_file.topLine, 120);
    UnlockViewerBlocks();
}

// A file that does not look like text is checked in hex mode without asking; the text file
// after it is checked as text again, so its item names its line.
TEST_F(ResultWindow, AFileAfterOneThatIsNotTextIsListedByItsLines) {
    Write("a.qlg", std::string(70000, '\0') + "NEEDLE\n");
    Write("s/b.qlg", "one\ntwo NEEDLE\n");
    SearchNeedle(true);
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    auto lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(lists[0][0].rfind("C:\\A.QLG :", 0), 0u) << lists[0][0];
    EXPECT_EQ(lists[0][1], "C:\\S\\B.QLG :     2: two NEEDLE");
}

// A sparse gigabyte whose word is at its end passes the quick byte check and the check
// through the view's buffer (which needs the program's viewer blocks, here the frame's).
TEST_F(ResultWindow, AGigabyteFileIsCheckedThroughTheViewsBuffer) {
    const std::string big = c_ + "/big.qlg";
    {
        std::ofstream(big, std::ios::binary) << "";
        fs::resize_file(big, (std::uintmax_t)1 << 30);
        std::fstream f(big, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(-8, std::ios::end);
        f << "NEEDLE\r\n";
    }
    Write("small.qlg", "no word here\n");
    SearchNeedle(false);
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    EXPECT_EQ(Lists(), (std::vector<std::vector<std::string>>{{"C:\\BIG.QLG"}}));
}

// Ignore Case folds the letters A to Z only, at every offset of the bytes read: the quick
// byte check lower-cases eight bytes at a time and the rest one by one.
TEST_F(ResultWindow, IgnoreCaseFoldsOnlyTheLettersAToZ) {
    const struct {
        const char *find, *text;
        bool listed;
    } cases[] = {
        {"@[z", "@[Z", true},
        {"@[z", "`{Z", false},  // the bytes beside the letters, with 0x20 set, are others
        {"\xC1\xDA", "\xC1\xDA", true},
        {"\xC1\xDA", "\xE1\xFA", false},  // bytes above 0x7F are not letters here
    };
    g_findPattern.ignoreCase = TRUE;
    g_criteria.containing = TRUE;
    for (size_t row = 0; row < std::size(cases); ++row) {
        std::vector<std::string> expected;
        for (int offset = 0; offset < 10; ++offset) {
            std::string name = "r" + std::to_string(row) + std::to_string(offset) + ".qlg";
            Write(name, std::string(offset, '.') + cases[row].text + std::string(70, '.'));
            if (cases[row].listed) expected.push_back("C:\\R" + name.substr(1, 2) + ".QLG");
        }
        lstrcpy(g_findPattern.findString1, cases[row].find);
        wsprintf(g_criteria.maskText, "C:\\R%d?.QLG", (int)row);
        ASSERT_TRUE(LockViewerBlocks());
        StartFileSearchAsk(g_app.frame, FALSE);
        h_.pump();
        UnlockViewerBlocks();
        auto lists = Lists();
        ASSERT_EQ(lists.size(), row + 1);
        EXPECT_EQ(lists.back(), expected) << cases[row].find << " in " << cases[row].text;
    }
    EXPECT_EQ(boxes_, std::vector<std::string>{});
}

}  // namespace
