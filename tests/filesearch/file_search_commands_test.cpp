// Save As of a list's text: the name dialog, the overwrite question, the write beside the
// target renamed over it, and a failed write that leaves the old file as it was.
#include "filesearch/file_search_commands.h"
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/app_reset.h"
#include "platform/automation/test_harness.h"
#include "platform/kernel/kernel_internal.h"

namespace fs = std::filesystem;

namespace {

class SaveList : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        c_ = h_.driveDir('C');
        plat::test::AnswerMessageBoxes([this](HWND, LPCSTR text, LPCSTR caption, UINT) {
            boxes_.push_back(text);
            return answer_;
        });
    }
    void TearDown() override { quen_test::ResetAppState(); }
    HGLOBAL Block(const std::string &text) {
        HGLOBAL h = GlobalAlloc(GHND, (DWORD)text.size() + 1);
        memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        return h;
    }
    std::string Read(const std::string &path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    int Save(const std::string &text, const std::string &name) {
        return h_.modal([&] { return SaveBlockAs(0, Block(text), (DWORD)text.size()); },
                        {"key Ctrl+A", "type " + name, "key Enter"});
    }
    plat::test::Harness h_;
    std::string c_;
    std::vector<std::string> boxes_;
    int answer_ = IDYES;
};

TEST_F(SaveList, WritesANewFileAndAsksBeforeReplacingOne) {
    // The dialog takes names in capitals.
    EXPECT_TRUE(Save("A\r\nB\r\n", "C:\\LIST.TXT"));
    EXPECT_EQ(Read(c_ + "/LIST.TXT"), "A\r\nB\r\n");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(Save("C\r\n", "C:\\LIST.TXT"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "File Exists.\n\nOverwrite?");
    EXPECT_EQ(Read(c_ + "/LIST.TXT"), "C\r\n");
    // Nothing is left beside it.
    int files = 0;
    for (auto &e : fs::directory_iterator(c_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(SaveList, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(Save("old\r\n", "C:\\KEEP.TXT"));
    // The folder cannot take the file written beside the target.
    fs::permissions(c_, fs::perms::owner_write, fs::perm_options::remove);
    bool root = geteuid() == 0;
    boxes_.clear();
    bool saved = Save("new\r\n", "C:\\KEEP.TXT");
    fs::permissions(c_, fs::perms::owner_write, fs::perm_options::add);
    if (root) GTEST_SKIP() << "root writes into any folder";
    EXPECT_FALSE(saved);
    EXPECT_EQ(Read(c_ + "/KEEP.TXT"), "old\r\n");
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back(), "Could not open the file for writing.");
}

TEST_F(SaveList, AShortWriteIsToldAndLeavesNeitherAPartialNorAChangedFile) {
    ASSERT_TRUE(Save("old\r\n", "C:\\KEEP.TXT"));
    // Onto the old file (Yes to the overwrite question) and onto a new name: each write
    // comes out short, as on a full disk.
    for (const char *name : {"KEEP.TXT", "NEW.TXT"}) {
        boxes_.clear();
        plat::SetFileFaultForTests(plat::FileFault::ShortWrite);
        bool saved = Save(std::string(4000, 'x') + "\r\n", std::string("C:\\") + name);
        plat::SetFileFaultForTests(plat::FileFault::None);
        EXPECT_FALSE(saved) << name;
        ASSERT_FALSE(boxes_.empty()) << name;
        EXPECT_EQ(boxes_.back(), "Unsuccessful file write.") << name;
    }
    EXPECT_EQ(Read(c_ + "/KEEP.TXT"), "old\r\n");
    EXPECT_FALSE(fs::exists(c_ + "/NEW.TXT"));
    int files = 0;
    for (auto &e : fs::directory_iterator(c_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // nothing partial left beside it
}

}  // namespace
