// The Find dialogs run headless from the program's resources: the regular-expression and hex
// questions, the hex parser, the history and its labels, the default text, and the question
// a key press raises during a view search.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/automation/test_harness.h"
#include "search/find_dialogs.h"
#include "search/find_history.h"
#include "search/search_engine.h"
#include "viewer/file_buffer.h"

namespace {

// Runs the Find dialogs with scripted keys and checks the pattern, history and search state they
// leave in globals. ScriptedBox stands in for the message boxes: it records each one in s_boxes
// and takes its reply from s_answers, so a test queues its replies before the dialog or search
// starts. RunFind feeds the keys to the dialog and returns its result, 1 when OK is accepted and 0
// after Esc. The last test goes past the dialogs and searches a loaded file, with input already
// waiting in the queue.
struct Box {
    std::string text, caption;
    UINT type;
};
std::vector<Box> s_boxes;
std::deque<int> s_answers;

// Replies are used in order, and once they run out the answer is OK. An unplanned box therefore
// does not stop a test, which is why tests count s_boxes as well.
int ScriptedBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    s_boxes.push_back({text ? text : "", caption ? caption : "", type});
    if (s_answers.empty()) return IDOK;
    int a = s_answers.front();
    s_answers.pop_front();
    return a;
}

class FindDialogs : public ::testing::Test {
protected:
    // Resets the globals that the dialogs read and write, since one search supplies the defaults
    // of the next. The hex test also calls it by hand between its rows.
    void SetUp() override {
        ResetFindPattern();
        g_search = TextSearchState{};
        g_findDialog = FindDialogState{};
        g_findDialog.patternOnly = TRUE;  // OK only sets the pattern unless a test says so
        ClearFindHistory();
        g_searchMessageBox = ScriptedBox;
        s_boxes.clear();
        s_answers.clear();
    }
    void TearDown() override {
        g_searchMessageBox = nullptr;
        ClearFindHistory();
    }
    // Runs the Find dialog with the driver lines given; returns its result.
    int RunFind(const std::vector<std::string> &lines) {
        return h_.modal([] { return DialogBox(0, "FindBox", 0, (DLGPROC)FINDDLG); }, lines);
    }
    plat::test::Harness h_;
};

// Declining keeps "a*b" as three literal characters; accepting the same text turns the regular
// expression flag on. Either way the dialog closes with 1, so the flag is what tells the two
// apart.
TEST_F(FindDialogs, WildcardTextOffersRegularExpressions) {
    s_answers = {IDNO};
    EXPECT_EQ(RunFind({"type a*b", "key Enter"}), 1);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, "This looks like a regular expression.\nTurn RE on?");
    EXPECT_EQ(s_boxes[0].caption, "RegExp");
    EXPECT_STREQ(g_findPattern.findString1, "a*b");
    EXPECT_FALSE(g_findPattern.isRegExp);
    EXPECT_EQ(g_search.findLength, 3);

    s_boxes.clear();
    s_answers = {IDYES};
    EXPECT_EQ(RunFind({"type a*b", "key Enter"}), 1);
    EXPECT_TRUE(g_findPattern.isRegExp);
    EXPECT_TRUE(g_findDialog.findNextEnabled);
}

TEST_F(FindDialogs, FaultyPatternAsksToTurnRegularExpressionsOff) {
    g_findPattern.isRegExp = TRUE;
    s_answers = {IDNO, IDYES};
    // No keeps the dialog open; Yes searches the text literally. Esc would end it with 0.
    EXPECT_EQ(RunFind({"type +abc", "key Enter", "key Enter"}), 1);
    ASSERT_EQ(s_boxes.size(), 2u);
    EXPECT_EQ(s_boxes[0].text, "No pattern preceeding +\nTurn off regular expressions?");
    EXPECT_EQ(s_boxes[0].caption, "");
    EXPECT_FALSE(g_findPattern.isRegExp);
    EXPECT_STREQ(g_findPattern.findString1, "+abc");
}

// The box gets the default OK and the dialog stays open, so Esc is needed to end it. A refused
// pattern must not enter the history.
TEST_F(FindDialogs, EmptyPatternKeepsTheDialogOpen) {
    EXPECT_EQ(RunFind({"key Enter", "key Esc"}), 0);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, "No find pattern specified");
    EXPECT_EQ(FindHistoryCount(), 0);
}

// Spaces separate the bytes, so "0d a 5" is 0d 0a 05 with single digits allowed, and a 0x prefix
// is skipped. "100" is one value too large for a byte: its low eight bits, 00, are kept after a
// warning. With "41 4g" the Yes turns hex off, and the typed text itself becomes the pattern.
TEST_F(FindDialogs, HexTextIsConvertedOrRefused) {
    struct Case {
        const char *typed;
        std::vector<int> answers;
        const char *firstBox;
        BOOL isHex;
        std::string bytes;
    } cases[] = {
        {"0d a 5", {}, nullptr, TRUE, std::string("\x0d\x0a\x05", 3)},
        {"0x41  42", {}, nullptr, TRUE, "AB"},
        {"100",
         {},
         "String must be bytes (00 -> FF).\nValue has been truncated",
         TRUE,
         std::string("\0", 1)},
        {"41 4g", {IDYES}, "Invalid hex digit!\nTurn hex find off?", FALSE, "41 4g"},
    };
    for (const Case &c : cases) {
        // Empties the pattern, boxes and replies left by the previous row; the hex flag has to be
        // set after it, as the reset clears the pattern.
        SetUp();
        g_findPattern.isHex = TRUE;
        s_answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(RunFind({std::string("type ") + c.typed, "key Enter"}), 1) << c.typed;
        if (c.firstBox) {
            ASSERT_FALSE(s_boxes.empty()) << c.typed;
            EXPECT_EQ(s_boxes[0].text, c.firstBox);
        } else {
            EXPECT_TRUE(s_boxes.empty()) << c.typed;
        }
        EXPECT_EQ(g_findPattern.isHex, c.isHex) << c.typed;
        // The text as typed is kept beside the converted bytes, even when hex has just been turned
        // off.
        EXPECT_STREQ(g_findPattern.hexText1, c.typed);
        if (c.isHex) {
            // Compared by length, because the bytes may contain a zero, as in the "100" row, where
            // a C string would end at once.
            EXPECT_EQ(std::string(g_findPattern.findString1, g_findPattern.hexLen1), c.bytes);
            EXPECT_EQ(g_search.findLength, c.bytes.size());
        } else {
            EXPECT_STREQ(g_findPattern.findString1, c.bytes.c_str());
            EXPECT_EQ(g_search.findLength, c.bytes.size());
        }
    }
    // Keeping hex on stays in the dialog.
    SetUp();
    g_findPattern.isHex = TRUE;
    s_answers = {IDNO};
    EXPECT_EQ(RunFind({"type 4g", "key Enter", "key Esc"}), 0);
    EXPECT_EQ(FindHistoryCount(), 0);
}

TEST_F(FindDialogs, HexAndRegularExpressionBoxesExcludeEachOther) {
    // Check hex, look; uncheck hex and check regular expressions, look.
    RunFind({"key Alt+X", "windows", "key Alt+X", "key Alt+R", "windows", "key Esc"});
    const std::string &out = h_.modalOutput();
    // Returns the line of the window listing that holds the control id, or an empty string if the
    // id does not occur from the given offset on.
    auto line = [&](const char *id, size_t from) {
        size_t p = out.find(std::string(" ") + id + " ", from);
        if (p == std::string::npos) return std::string();
        size_t b = out.rfind('\n', p), e = out.find('\n', p);
        return out.substr(b == std::string::npos ? 0 : b, e - b);
    };
    const std::string head = "\"Find\"";
    // The dialog's quoted title marks the start of each listing, so its second occurrence
    // separates the state with hex checked from the one with regular expressions checked.
    size_t half = out.find(head, out.find(head) + 1);  // the second window tree
    ASSERT_NE(half, std::string::npos) << out;
    EXPECT_NE(line("477", 0).find("disabled"), std::string::npos) << out;
    EXPECT_EQ(line("472", 0).find("disabled"), std::string::npos) << out;
    EXPECT_NE(line("472", half).find("disabled"), std::string::npos) << out;
    EXPECT_EQ(line("477", half).find("disabled"), std::string::npos) << out;
}

TEST_F(FindDialogs, SamePatternTwiceIsRememberedOnce) {
    RunFind({"type needle", "key Enter"});
    RunFind({"key Enter"});  // the previous pattern is the default text
    EXPECT_EQ(FindHistoryCount(), 1);
    RunFind({"type other", "key Enter"});
    // Going back to an earlier pattern adds no entry: the count stays at 2.
    RunFind({"type needle", "key Enter"});
    EXPECT_EQ(FindHistoryCount(), 2);
    // A longer pattern in between leaves nothing behind that would make "needle" differ.
    FindHistoryEntry e;
    // This index counts from the oldest entry, while the combo list below counts from the newest.
    // With "needle" stored before "other", 0 means "needle" here and "other" there. It also shows
    // that using "needle" again did not move it.
    ASSERT_TRUE(FindHistoryEntryAt(0, &e));
    EXPECT_STREQ(e.label, "needle");
    // Item 0 of the combo list is the newest entry.
    ASSERT_TRUE(RestoreFindHistoryItem(0));
    EXPECT_STREQ(g_findPattern.findString1, "other");
    EXPECT_EQ(g_search.findLength, 5);
}

// A single pattern is cut to ten characters. A pair takes four from each string, joined by * for
// And or + for Or, which makes nine.
TEST_F(FindDialogs, HistoryLabels) {
    strcpy(g_findPattern.findString1, "foobar");
    strcpy(g_findPattern.findString2, "bazqux");
    char label[kFindLabelSize];
    FindLabel(label, sizeof label);
    EXPECT_STREQ(label, "foobar");
    g_findPattern.useBoolean = TRUE;
    g_findPattern.opAnd = TRUE;
    FindLabel(label, sizeof label);
    EXPECT_STREQ(label, "foob*bazq");
    g_findPattern.opAnd = FALSE;
    g_findPattern.opOr = TRUE;
    FindLabel(label, sizeof label);
    EXPECT_STREQ(label, "foob+bazq");
    // With the boolean search off, the second string and the operator are ignored although both
    // are still set.
    g_findPattern.useBoolean = FALSE;
    strcpy(g_findPattern.findString1, "abcdefghijklmnop");
    FindLabel(label, sizeof label);
    EXPECT_STREQ(label, "abcdefghij");
    // In hex mode the label comes from the typed digits and not from findString1.
    g_findPattern.isHex = TRUE;
    strcpy(g_findPattern.hexText1, "41 42 43 44 45");
    FindLabel(label, sizeof label);
    EXPECT_STREQ(label, "41 42 43 4");
}

TEST_F(FindDialogs, AdvancedFindFillsTheSecondStringAndOperator) {
    // More... opens Advanced Find; string 2 has the focus there.
    RunFind({"type foobar", "key Alt+M", "type bazqux", "key Alt+R", "key Enter", "key Enter"});
    EXPECT_STREQ(g_findPattern.findString1, "foobar");
    EXPECT_STREQ(g_findPattern.findString2, "bazqux");
    EXPECT_TRUE(g_findPattern.opOr);
    EXPECT_FALSE(g_findPattern.opAnd);
    EXPECT_TRUE(g_findPattern.useBoolean);
    FindHistoryEntry e;
    ASSERT_TRUE(FindHistoryEntryAt(0, &e));
    EXPECT_STREQ(e.label, "foob+bazq");
}

TEST_F(FindDialogs, SelectionsOfferedAsDefaultText) {
    // A selection is offered if it lies on one line, is not empty, is not of whole lines and is
    // shorter than 80 characters. Columns 1 to 80 make 79 characters and pass; 1 to 81 make 80 and
    // fail.
    struct Case {
        ViewSelection s;
        BOOL offered;
    } cases[] = {
        {{5, 5, 3, 12, 2}, TRUE},  {{5, 5, 1, 80, 2}, TRUE},  // 79 characters
        {{5, 5, 1, 81, 2}, FALSE},                            // 80 characters
        {{5, 6, 3, 4, 2}, FALSE},                             // two lines
        {{5, 5, 3, 12, 1}, FALSE},                            // whole lines
        {{5, 5, 3, 3, 2}, FALSE},                             // empty
    };
    for (const Case &c : cases) EXPECT_EQ(SelectionOffered(c.s), c.offered) << c.s.endColumn;

    // An offered selection becomes the find string of a view's dialog.
    g_findDialog.target = FindTargetView;
    g_selection = ViewSelection{7, 7, 2, 6, 2};
    g_findHooks.viewSelectionText = [](LPSTR out, int size) -> BOOL {
        lstrcpyn(out, "sel4", size);
        return TRUE;
    };
    // A different earlier pattern shows that the offered selection takes precedence over it.
    strcpy(g_findPattern.findString1, "previous");
    RunFind({"key Enter"});
    EXPECT_STREQ(g_findPattern.findString1, "sel4");
    // Two lines are not offered, so the dialog falls back on the last pattern, which is "sel4" by
    // now. Changing that pattern and running again proves that the text does not come from the
    // hook.
    g_selection = ViewSelection{7, 8, 2, 6, 2};
    RunFind({"key Enter"});
    EXPECT_STREQ(g_findPattern.findString1, "sel4");  // the previous pattern again
    strcpy(g_findPattern.findString1, "previous");
    RunFind({"key Enter"});
    EXPECT_STREQ(g_findPattern.findString1, "previous");
    // SetUp resets neither the hooks nor the selection, so they are put back here for the tests
    // that follow.
    g_findHooks = FindHooks{};
    g_selection = ViewSelection{};
}

TEST_F(FindDialogs, KeyPressDuringAViewSearchAsksToContinue) {
    std::ofstream(h_.driveDir('C') + "/big.txt") << std::string(200000, 'x') + "\n";
    std::string lines;
    for (int i = 0; i < 4000; ++i) lines += "line of text " + std::to_string(i) + "\n";
    std::ofstream(h_.driveDir('C') + "/big.txt") << lines;
    g_settings.BlockPointers = 512;
    // The blocks must be allocated and locked before the file is read into them; the end of the
    // test unlocks and frees them in the reverse order.
    AllocViewerBlocks(512);
    ASSERT_TRUE(LockViewerBlocks());
    InitFileBuffer();
    ASSERT_TRUE(FillFileBlock("C:\\BIG.TXT"));
    ASSERT_EQ(ResetBuffer(TRUE), 0);
    HWND w = CreateWindow("Edit", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    ASSERT_TRUE(w);
    strcpy(g_findPattern.findString1, "absent");
    // Posted before the search starts, so that the key is already waiting when the search looks
    // for input.
    PostMessage(w, WM_KEYDOWN, 'A', 0);
    s_answers = {IDNO};
    EXPECT_EQ(FindInView(w, 0, 6, 1), 0);
    ASSERT_EQ(s_boxes.size(), 1u);  // no "Not Found." after stopping
    EXPECT_EQ(s_boxes[0].text, "Continue Search?");
    EXPECT_EQ(s_boxes[0].caption, "Abort?");
    // The stopped search leaves the view at its first line.
    EXPECT_EQ(g_file.topLine, 1);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, w, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));  // taken
    // Yes goes on to the end.
    s_boxes.clear();
    // A mouse press interrupts the search just as a key does.
    PostMessage(w, WM_LBUTTONDOWN, 0, 0);
    s_answers = {IDYES};
    EXPECT_EQ(FindInView(w, 0, 6, 1), 0);
    // Both runs return 0, so the boxes tell them apart: the question answered with Yes, then "Not
    // Found.", which gets the default OK because the replies are used up.
    ASSERT_EQ(s_boxes.size(), 2u);
    EXPECT_EQ(s_boxes[1].text, "Not Found.");
    DestroyWindow(w);
    UnlockViewerBlocks();
    FreeViewerBlocks();
}

}  // namespace
