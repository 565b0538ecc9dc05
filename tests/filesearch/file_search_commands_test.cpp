// Save As of a list's text: the name dialog, the overwrite question, the write beside the
// target renamed over it, and a failed write that leaves the old file as it was. Launch and
// Edit of a result list's selection from the frame's menu.
#include "filesearch/file_search_commands.h"
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/resource.h"
#include "common/app_reset.h"
#include "platform/automation/test_harness.h"
#include "platform/kernel/kernel_internal.h"
#include "search_frame_fixture.h"
#include "shell/frame_commands.h"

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

// A matching-lines list of two files, every item selected as a user selects them.
class ResultCommands : public quen_test::SearchFrameTest {
protected:
    void SetUp() override {
        quen_test::SearchFrameTest::SetUp();
        // A name a shell would take apart: launched through one, the program would not get it.
        Write("a&b$x.qlg", "one NEEDLE\n");
        Write("s/c.qlg", "x\nNEEDLE two\n");
        SearchNeedle(true);
        auto windows = Children(SRCH_CLASS);
        ASSERT_EQ(windows.size(), 1u);
        HWND list = GetDlgItem(windows[0], IDC_RESULT_LIST);
        ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
        SetFocus(list);
        h_.key("Home");
        h_.key("Shift+End");
        ASSERT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    }
    std::set<std::string> Expected() {
        return {fs::canonical(c_ + "/a&b$x.qlg").string(), fs::canonical(c_ + "/s/c.qlg").string()};
    }
};

TEST_F(ResultCommands, LaunchRunsTheProgramOnEachSelectedFileWithAnArgumentVector) {
    // The program for .qlg files writes its arguments, one a line, to a file of its own run.
    const std::string win = h_.windowsDir();
    const std::string record = win + "/record";
    std::ofstream(record) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.$$.tmp\"\n"
                          << "mv \"$0.$$.tmp\" \"$0.$$\"\n";
    fs::permissions(record, fs::perms::owner_all);
    std::ofstream(win + "/WIN.INI") << "[windows]\nPrograms=com exe bat pif\n"
                                    << "[Extensions]\nqlg=notepad.exe ^.qlg\n";
    std::ofstream(win + "/QUENPLAT.INI") << "[Programs]\nnotepad.exe=" << record << " %*\n";
    g_settings.ConfirmLaunch = 0;
    g_settings.MinOnLaunch = 0;
    h_.command(IDM_LAUNCH);
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    // The programs run on their own: wait for both records (at most half a minute).
    std::set<std::string> runs;
    for (int tries = 0; tries < 600; ++tries) {
        runs.clear();
        for (auto &e : fs::directory_iterator(win)) {
            std::string name = e.path().filename().string();
            if (name.rfind("record.", 0) == 0 && name.find(".tmp") == std::string::npos) {
                std::ifstream f(e.path());
                std::string line, all;
                while (std::getline(f, line)) all += (all.empty() ? "" : "|") + line;
                runs.insert(all);
            }
        }
        if (runs.size() >= 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Each run got one argument: the file's host path, cut from its matching-line item.
    std::set<std::string> got;
    for (const std::string &run : runs) got.insert(fs::weakly_canonical(run).string());
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(got, Expected());
}

TEST_F(ResultCommands, EditOpensAnEditorOnEachSelectedFile) {
    // Each editor stays as it opened (a minimised one would be titled by its name alone).
    g_settings.PreviousFile.closePrevious = 0;
    g_settings.PreviousFile.minimisePrevious = 0;
    h_.command(IDM_EDIT);
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    std::set<std::string> titles, texts;
    for (HWND editor : Children(EDIT_CLASS)) {
        char text[PATH_SIZE];
        GetWindowText(editor, text, sizeof text);
        titles.insert(text);
        GetWindowText(GetWindow(editor, GW_CHILD), text, sizeof text);
        texts.insert(text);
    }
    EXPECT_EQ(titles, (std::set<std::string>{"C:\\A&B$X.QLG", "C:\\S\\C.QLG"}));
    EXPECT_EQ(texts, (std::set<std::string>{"one NEEDLE\r\n", "x\r\nNEEDLE two\r\n"}));
}

}  // namespace
