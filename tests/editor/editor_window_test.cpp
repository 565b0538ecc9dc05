// Editor windows in-process on the real frame: saving through injected faults keeps the file
// and the text, the close question keeps a window whose save failed, the INI cache question
// before 3.10, and a file type's tab width staying with its editor.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "editor/editor_window.h"
#include "platform/automation/test_harness.h"
#include "platform/kernel/kernel_internal.h"
#include "search/search_engine.h"
#include "shell/frame.h"
#include "shell/shell_fixture.h"
#include "viewer/view_context.h"

namespace {

// One message box caught during a test. The text is compared word for word, so a changed message
// in the program fails the tests.
struct Box {
    std::string caption, text;
};

// Starts the whole application for each test and answers its message boxes from answer_ while
// recording them in boxes_. A test sets answer_ before the step that asks, and clears boxes_
// before the step whose messages it checks.
class EditorTest : public ::testing::Test {
protected:
    // The INI file is written before the program is initialised, so start-up finds it in place.
    // The message box hook goes in last: it records only what a test causes, and it reads answer_
    // at the time of each box, so a test can change the answer midway.
    void SetUp() override {
        quen_test::ResetAppState();
        fs::path windir = h_.windowsDir();
        WriteFileText(windir / "QUEN.INI", "[QUEN for Windows]\nPreviousFile=NoChg\nAutoOpen=0\n");
        HINSTANCE inst = GetCurrentInstance();
        ASSERT_TRUE(InitApplication(inst));
        ASSERT_TRUE(InitInstance(inst, SW_SHOWNORMAL));
        ASSERT_TRUE(LockViewerBlocks());
        h_.pump();
        RemoveSplash();
        h_.pump();
        plat::test::AnswerMessageBoxes([this](HWND, LPCSTR text, LPCSTR caption, UINT) {
            boxes_.push_back({caption ? caption : "", text});
            return answer_;
        });
    }
    // Also runs after a failed ASSERT, so the fault is cleared here again rather than left for the
    // next test. The hook holds a pointer to this fixture and must go before the fixture does. The
    // frame is destroyed before its class is unregistered, because a class with a live window
    // cannot be unregistered.
    void TearDown() override {
        plat::SetFileFaultForTests(plat::FileFault::None);
        plat::test::AnswerMessageBoxes(nullptr);
        UnlockViewerBlocks();
        if (g_app.frame && IsWindow(g_app.frame)) DestroyWindow(g_app.frame);
        UnregisterClass(FRAME_CLASS, GetCurrentInstance());
        quen_test::ResetAppState();
    }
    // The host side of drive C:, so Host("F.TXT") and the C:\F.TXT that Open passes to the editor
    // are the same file.
    fs::path Host(const std::string &name) { return fs::path(h_.driveDir('C')) / name; }
    HWND Open(const std::string &name, const std::string &bytes) {
        WriteFileText(Host(name), bytes);
        HWND w = OpenEditor(("C:\\" + name).c_str(), FALSE);
        h_.pump();
        return w;
    }
    // The editor window keeps the handle of its edit control in a window long; text and selection
    // messages go to that control, while saving and closing take the outer window.
    static HWND Edit(HWND w) { return (HWND)(uintptr_t)GetWindowLong(w, SLOT_EDIT); }
    // Holds at most 255 characters, enough for the short texts compared here but not for the
    // 65,535-byte one.
    static std::string Text(HWND w) {
        char buf[256] = {};
        GetWindowText(Edit(w), buf, sizeof buf);
        return buf;
    }
    plat::test::Harness h_;
    std::vector<Box> boxes_;
    int answer_ = IDOK;
};

}  // namespace

TEST_F(EditorTest, AFailedSaveKeepsTheFileTheTextAndTheModifiedFlag) {
    const struct {
        plat::FileFault fault;
        const char *name;
    } cases[] = {{plat::FileFault::ShortWrite, "short write"},
                 {plat::FileFault::Flush, "failed flush"},
                 {plat::FileFault::Rename, "failed rename"},
                 {plat::FileFault::StopBeforeRename, "stop before the rename"}};
    for (const auto &c : cases) {
        HWND w = Open("F.TXT", "old text\r\n");
        ASSERT_TRUE(w) << c.name;
        // An empty selection at the start makes the replacement a pure insertion: "old text"
        // becomes "new old text".
        SendMessage(Edit(w), EM_SETSEL, 0, 0);
        SendMessage(Edit(w), EM_REPLACESEL, 0, (LPARAM) "new ");
        boxes_.clear();
        // The fault surrounds the save alone, so the file is read back under normal conditions.
        plat::SetFileFaultForTests(c.fault);
        EXPECT_EQ(SaveDocument(w, SAVE_NAMED, nullptr, 0), 0) << c.name;
        plat::SetFileFaultForTests(plat::FileFault::None);
        EXPECT_EQ(ReadFileText(Host("F.TXT")), "old text\r\n") << c.name;
        EXPECT_EQ(Text(w), "new old text\r\n") << c.name;
        EXPECT_TRUE(SendMessage(Edit(w), EM_GETMODIFY, 0, 0)) << c.name;
        ASSERT_EQ(boxes_.size(), 1u) << c.name;
        EXPECT_EQ(boxes_[0].text, "Unsuccessful file write.") << c.name;
        SendMessage(Edit(w), EM_SETMODIFY, FALSE, 0);
        DestroyWindow(w);
        h_.pump();
    }
}

TEST_F(EditorTest, YesInTheCloseQuestionKeepsTheWindowWhenTheSaveFails) {
    HWND w = Open("G.TXT", "text\r\n");
    ASSERT_TRUE(w);
    // No selection is set first: the expected "more text" relies on a newly opened editor having
    // its caret at the start.
    SendMessage(Edit(w), EM_REPLACESEL, 0, (LPARAM) "more ");
    answer_ = IDYES;
    plat::SetFileFaultForTests(plat::FileFault::Rename);
    SendMessage(w, WM_CLOSE, 0, 0);
    plat::SetFileFaultForTests(plat::FileFault::None);
    EXPECT_TRUE(IsWindow(w)) << "the text is not lost";
    EXPECT_EQ(ReadFileText(Host("G.TXT")), "text\r\n");
    SendMessage(w, WM_CLOSE, 0, 0);  // now the save succeeds
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(ReadFileText(Host("G.TXT")), "more text\r\n");
}

TEST_F(EditorTest, SavingAnIniFileBefore310AsksToActivateItAndLeavesNoDummy) {
    for (int win31 : {0, 1}) {
        g_app.win31 = (INT16)win31;
        HWND w = Open("SYS.INI", "[a]\r\nb=1\r\n");
        ASSERT_TRUE(w);
        boxes_.clear();
        answer_ = IDYES;
        EXPECT_EQ(SaveDocument(w, SAVE_NAMED, nullptr, 0), 1);
        // Only the first box counts, and it is recognised by its caption.
        bool asked = !boxes_.empty() && boxes_[0].caption == "Activate INI?";
        EXPECT_EQ(asked, win31 == 0) << "win31 " << win31;
        std::string ini = ReadFileText(IniPath(h_.windowsDir()));
        EXPECT_EQ(ini.find("Dummy"), std::string::npos) << ini;
        DestroyWindow(w);
        h_.pump();
    }
}

TEST_F(EditorTest, AFileTypesTabWidthStaysWithItsEditor) {
    g_settings.Tabs = 8;
    // The type "c" (only the same extension matches without the program's matcher) with a
    // tab width of 4.
    std::ofstream(h_.windowsDir() + "/QUEN.INI", std::ios::binary)
        << "[Special Types]\n1=c\n[c]\nhex=0\nText=1\ntab=4\n";
    // The temporary stream above is closed at the end of its statement, so the complete file is on
    // disk before the list is loaded. The 1 expected is its single type.
    ASSERT_EQ(LoadTypeList(), 1);
    // The editor with its own width opens first; had its 4 leaked into the shared setting, the
    // text file opened next would show 4 instead of 8.
    HWND c = Open("X.C", "\tint x;\r\n");
    HWND t = Open("Y.TXT", "\ty\r\n");
    ASSERT_TRUE(c && t);
    EXPECT_EQ(GetWindowLong(c, SLOT_TABS), 4);
    EXPECT_EQ(GetWindowLong(t, SLOT_TABS), 8);
    EXPECT_EQ(g_settings.Tabs, 8) << "later views keep the program's tab spacing";
}

TEST_F(EditorTest, ReplaceAllCountsEachOldMatchOnceAndFindNeverReplaces) {
    const struct {
        const char *text, *find, *replace;
        BOOL replaceOn;
        const char *after;
        // Null means the case does not look at the boxes.
        const char *message;
    } cases[] = {{"a-a-a\r\n", "a", "aa", TRUE, "aa-aa-aa\r\n", "3 occurrances"},
                 {"xyz\r\n", "y", "", TRUE, "xz\r\n", "1 occurrances"},
                 {"a-a-a\r\n", "a", "aa", FALSE, "a-a-a\r\n", nullptr}};
    for (const auto &c : cases) {
        HWND w = Open("R.TXT", c.text);
        ASSERT_TRUE(w);
        HWND edit = Edit(w);
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, 0);
        // Clears what the previous case left in the shared pattern before this case fills it in.
        ResetFindPattern();
        lstrcpy(g_findPattern.findString1, c.find);
        lstrcpy(g_findPattern.replaceText, c.replace);
        g_findPattern.replaceOn = c.replaceOn;
        boxes_.clear();
        // The search runs modally and is sent Alt+A. In "a-a-a" with "a" to "aa" the count must be
        // 3: searching the inserted text again would find more. The last case sends the same key
        // with replaceOn off and must leave the text alone.
        int found =
            h_.modal([&] { return FindInEditControl(0, edit, 0, lstrlen(c.find)); }, {"key Alt+A"});
        EXPECT_EQ(found, 1) << c.text;
        EXPECT_EQ(Text(w), c.after) << c.find << " -> " << c.replace;
        if (c.message) {
            ASSERT_FALSE(boxes_.empty());
            EXPECT_EQ(boxes_.back().text, c.message);
        }
        SendMessage(edit, EM_SETMODIFY, FALSE, 0);
        DestroyWindow(w);
        h_.pump();
    }
}

TEST_F(EditorTest, AReplacementThatWouldNotFitIsNotMade) {
    // 65,535 bytes in short lines, one "a" near the end.
    std::string big;
    // 1008 lines of 65 bytes make 65,520, and the last line adds 12 + 1 + 2 = 15, giving 65,535,
    // the largest 16-bit length. Replacing "a" with "xyz" would need 65,537.
    for (int i = 0; i < 1008; ++i) big += std::string(63, 'b') + "\r\n";
    big += std::string(12, 'b') + "a\r\n";
    ASSERT_EQ(big.size(), 65535u);
    HWND w = Open("B.TXT", big);
    ASSERT_TRUE(w);
    HWND edit = Edit(w);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, 0);
    ResetFindPattern();
    lstrcpy(g_findPattern.findString1, "a");
    lstrcpy(g_findPattern.replaceText, "xyz");
    g_findPattern.replaceOn = TRUE;
    boxes_.clear();
    h_.modal([&] { return FindInEditControl(0, edit, 0, 1); }, {"key Alt+A"});
    EXPECT_EQ(GetWindowTextLength(edit), 65535) << "nothing cut, nothing made";
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().text, "No more edit memory.\n0 occurrances");
    SendMessage(edit, EM_SETMODIFY, FALSE, 0);
}
