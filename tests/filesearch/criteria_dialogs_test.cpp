// The criteria dialogs from the program's resources, driven through the screen: the size and
// date limits with their messages and enabling rule, the disk list, and the criteria dialog's
// rules for the content boxes and its mask check.
#include "filesearch/criteria_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/find_pattern.h"
#include "common/app_reset.h"
#include "filesearch/search_criteria.h"
#include "platform/automation/test_harness.h"
#include "shell/dir_hooks.h"

namespace {

class CriteriaDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        ResetFindPattern();
        InstallDirHooks();  // the mask check
        g_settings.SearchDisks[0] = SEARCH_DISKS_END;
        plat::test::AnswerMessageBoxes([this](HWND, LPCSTR text, LPCSTR, UINT) {
            boxes_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { quen_test::ResetAppState(); }
    int Run(const char *name, DLGPROC proc, const std::vector<std::string> &lines) {
        return h_.modal([&] { return DialogBox(0, name, 0, proc); }, lines);
    }
    plat::test::Harness h_;
    std::vector<std::string> boxes_;
};

TEST_F(CriteriaDialogs, SizeLimitsReadTheirBoxesAndTellWhatIsWrong) {
    // Equal alone disables Smaller; an empty Equal box is named and gets the focus; a bad size
    // is refused; the dialog stays open through both (Esc ends it with 0).
    EXPECT_EQ(Run("SrchSizeBox", SRCHSIZEDLG,
                  {"key Alt+E", "windows", "key Alt+O", "type 10 k", "key Alt+O", "key Esc"}),
              0);
    EXPECT_NE(h_.modalOutput().find("button 1004 \"(and) &Smaller than\""), std::string::npos);
    size_t at = h_.modalOutput().find("button 1004");
    EXPECT_NE(h_.modalOutput().substr(at, h_.modalOutput().find('\n', at) - at).find("disabled"),
              std::string::npos);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0], "Must enter a size in the 'Equal to' box");
    EXPECT_EQ(boxes_[1], "Error in size. Press 'Help' for help.");
    EXPECT_FALSE(g_criteria.sizeEqual.set);

    EXPECT_EQ(
        Run("SrchSizeBox", SRCHSIZEDLG,
            {"key Alt+L", "key Tab", "type 10k", "key Alt+S", "key Tab", "type 2g", "key Alt+O"}),
        1);
    EXPECT_TRUE(g_criteria.sizeLarger.set);
    EXPECT_EQ(g_criteria.sizeLarger.value, 10240);
    EXPECT_EQ(g_criteria.sizeSmaller.value, 2147483648LL);
    EXPECT_STREQ(g_criteria.sizeSmallerText, "2g");
    // Unchecking everything gives -1 and clears the limits.
    EXPECT_EQ(Run("SrchSizeBox", SRCHSIZEDLG, {"key Alt+L", "key Alt+S", "key Alt+O"}), -1);
    EXPECT_FALSE(g_criteria.sizeLarger.set);
    EXPECT_FALSE(g_criteria.sizeSmaller.set);
}

TEST_F(CriteriaDialogs, DateLimitsKeepThePrecisionOfDated) {
    EXPECT_EQ(Run("SrchDateBox", SRCHDATEDLG,
                  {"key Alt+D", "key Tab*2", "type 31Apr1993", "key Alt+O", "key Esc"}),
              0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Error in date. Press 'Help' for help.");
    EXPECT_EQ(Run("SrchDateBox", SRCHDATEDLG,
                  {"key Alt+D", "key Tab*2", "type 15Jan1993 14:30", "key Alt+O"}),
              1);
    EXPECT_TRUE(g_criteria.dated.set);
    EXPECT_EQ(g_criteria.datedPrecision, DatePrecisionMinute);
    boxes_.clear();
    EXPECT_EQ(Run("SrchDateBox", SRCHDATEDLG,
                  {"key Alt+D", "key Alt+N", "key Tab", "key Ctrl+A", "key Delete", "key Alt+O",
                   "key Esc"}),
              0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Must enter a date in the 'Newer than' box");
}

TEST_F(CriteriaDialogs, DiskListAddsEachDriveOnceAndLoggedEmptiesIt) {
    EXPECT_EQ(Run("SrchOptsBox", SRCHOPTSDLG,
                  {"key Alt+D", "key Home", "key Alt+A", "key Alt+A", "key Alt+O"}),
              1);
    EXPECT_EQ(g_settings.SearchDisks[0], 'c');
    EXPECT_EQ(g_settings.SearchDisks[1], SEARCH_DISKS_END);
    EXPECT_TRUE(g_settings.optionsChanged);
    // Upper case, as the settings store it, is the same drive.
    g_settings.SearchDisks[0] = 'C';
    EXPECT_EQ(Run("SrchOptsBox", SRCHOPTSDLG, {"key Alt+D", "key Home", "key Alt+A", "key Alt+O"}),
              1);
    EXPECT_EQ(g_settings.SearchDisks[1], SEARCH_DISKS_END);
    EXPECT_EQ(Run("SrchOptsBox", SRCHOPTSDLG, {"key Alt+L", "key Alt+O"}), 1);
    EXPECT_EQ(g_settings.SearchDisks[0], SEARCH_DISKS_END);
}

TEST_F(CriteriaDialogs, ContentBoxesNeedAFindStringAndTheMaskIsChecked) {
    EXPECT_EQ(Run("GrepBox", GREPDLG, {"windows", "key Esc"}), 0);
    const std::string &shown = h_.modalOutput();
    for (const char *box : {"button 702", "button 708", "button 712", "button 713"}) {
        size_t at = shown.find(box);
        ASSERT_NE(at, std::string::npos) << box;
        EXPECT_NE(shown.substr(at, shown.find('\n', at) - at).find("disabled"), std::string::npos)
            << box;
    }
    // A find string enables Containing; a list window enables List Matching lines with it.
    lstrcpy(g_findPattern.findString1, "needle");
    EXPECT_EQ(Run("GrepBox", GREPDLG,
                  {"type *.txt", "key Alt+N", "key Alt+M", "windows", "key Alt+S", "key Esc"}),
              -1)
        << h_.modalOutput();
    EXPECT_TRUE(g_criteria.containing);
    EXPECT_TRUE(g_criteria.listLines);
    EXPECT_STREQ(g_criteria.maskText, "*.txt");
    // A malformed pattern keeps the dialog open with a message.
    EXPECT_EQ(Run("GrepBox", GREPDLG, {"type [a", "key Alt+S", "key Esc"}), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Invalid file mask.");
}

}  // namespace
