// The Match dialog's answers inside the search, driven through the screen: Skip becomes the
// default, Skip and Erase of the mask's own file pass it over, and Erase of a read-only file
// asks twice, No keeping the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/app_reset.h"
#include "filesearch/file_search_engine.h"
#include "filesearch/search_criteria.h"
#include "platform/automation/test_harness.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

class MatchDialog : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        c_ = h_.driveDir('C');
        fs::create_directories(c_ + "/sub");
        for (const char *name : {"/sub/a.qlg", "/sub/b.qlg"}) std::ofstream(c_ + name) << "x";
        g_settings.SearchDisks[0] = SEARCH_DISKS_END;
        g_settings.ConfirmDelete = 1;
        g_criteria.onlyStartDir = TRUE;
        g_fileSearch.searchMode = TRUE;
        _chdrive(3);
        _chdir("C:\\SUB");
        plat::test::AnswerMessageBoxes([this](HWND, LPCSTR text, LPCSTR caption, UINT) {
            boxes_.push_back(std::string(caption ? caption : "") + "|" + text);
            int a = answers_.empty() ? IDOK : answers_.front();
            if (!answers_.empty()) answers_.erase(answers_.begin());
            return a;
        });
    }
    void TearDown() override { quen_test::ResetAppState(); }
    int Next(const char *mask, const std::vector<std::string> &keys) {
        return h_.modal([mask] { return SearchNextFile(0, mask, TRUE); }, keys);
    }
    plat::test::Harness h_;
    std::string c_;
    std::vector<std::string> boxes_;
    std::vector<int> answers_;
};

TEST_F(MatchDialog, SkipBecomesTheDefaultButton) {
    // Skip the first file; the dialog for the second has Skip as its default (Enter skips).
    EXPECT_EQ(Next("*.qlg", {"key Alt+S", "windows", "key Enter"}), -1);
    const std::string &shown = h_.modalOutput();
    EXPECT_NE(shown.find("button 881 \"&Skip\""), std::string::npos);
    size_t skip = shown.find("button 881");
    ASSERT_NE(skip, std::string::npos);
    EXPECT_NE(shown.substr(skip, shown.find('\n', skip) - skip).find("focus"), std::string::npos)
        << shown;
    EXPECT_EQ(g_fileSearch.matchDefault, IDNO);
}

TEST_F(MatchDialog, SkipOrEraseOfTheMasksOwnFileNeverOpensIt) {
    g_file.path[0] = 0;
    EXPECT_EQ(Next("a.qlg", {"key Alt+S"}), -1);
    EXPECT_STREQ(g_file.path, "");  // not delivered, not opened
    answers_ = {IDYES};             // "Delete" confirmed
    EXPECT_EQ(Next("a.qlg", {"key Alt+R"}), -1);
    EXPECT_FALSE(fs::exists(c_ + "/sub/a.qlg"));
    EXPECT_STREQ(g_file.path, "");
}

TEST_F(MatchDialog, EraseOfAReadOnlyFileAsksTwiceAndNoKeepsIt) {
    // Root may write any file: nothing is read-only for it.
    if (geteuid() == 0) GTEST_SKIP() << "read-only files need a user other than root";
    chmod((c_ + "/sub/b.qlg").c_str(), 0444);
    answers_ = {IDYES, IDNO};  // delete it? yes; it is read-only: delete anyway? no
    EXPECT_EQ(Next("b.qlg", {"key Alt+R"}), -1);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].rfind("Delete|", 0), 0u) << boxes_[0];
    EXPECT_NE(boxes_[1].find("Read-Only"), std::string::npos) << boxes_[1];
    EXPECT_TRUE(fs::exists(c_ + "/sub/b.qlg"));
    chmod((c_ + "/sub/b.qlg").c_str(), 0644);
}

TEST_F(MatchDialog, ViewDeliversAndCancelEndsTheSearch) {
    EXPECT_GE(Next("*.qlg", {"key Enter"}), 0);
    EXPECT_EQ(std::string(g_file.path).substr(0, 7), "C:\\SUB\\");
    EXPECT_EQ(g_fileSearch.stage, 1);
    EXPECT_EQ(Next("*.qlg", {"key Esc"}), -1);
    EXPECT_EQ(g_fileSearch.stage, 0);
}

}  // namespace
