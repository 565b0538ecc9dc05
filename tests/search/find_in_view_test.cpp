// The view search over real files on a temporary drive: matches across blocks in text and hex
// modes, centring, Find Next after plain and whole-line matches, nothing found, and hex
// strings with line-end bytes in a text view.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "common/app_reset.h"
#include "common/temp_drive.h"
#include "common/viewer_blocks.h"
#include "dirs/dirs.h"
#include "platform/kernel/platform_config.h"
#include "search/search_engine.h"
#include "viewer/file_buffer.h"

namespace {

struct Box {
    std::string text, caption;
};
std::vector<Box> s_boxes;

int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT) {
    s_boxes.push_back({text ? text : "", caption ? caption : ""});
    return IDOK;
}

class ViewSearch : public quen_test::TempDriveTest {
protected:
    ViewSearch() : TempDriveTest("vs") {}
    void SetUp() override {
        TempDriveTest::SetUp();
        if (HasFatalFailure()) return;
        quen_test::ResetAppState();
        quen_test::UseViewerBlocks(512);
        if (HasFatalFailure()) return;
        InitFileBuffer();
        g_modeQuestion.fileSearchRunning = TRUE;  // a binary file goes to hex without asking
        ResetFindPattern();
        g_findPattern.ignoreCase = FALSE;
        g_search = TextSearchState{};
        g_searchMessageBox = RecordBox;
        s_boxes.clear();
    }
    void TearDown() override {
        g_searchMessageBox = nullptr;
        quen_test::DropViewerBlocks();
        quen_test::ResetAppState();
        TempDriveTest::TearDown();
    }
    void Open(const std::string &bytes, bool hex = false) {
        ASSERT_TRUE(FillFileBlock(drives_.write('D', "F.TXT", bytes).c_str()));
        ASSERT_EQ(ResetBuffer(TRUE), 0);
        if (hex) {
            g_viewModes.hex = TRUE;
            ASSERT_EQ(RestartAtTopOffset(), 0);
        }
    }
    // The 1-based number of the line holding offset, counted like grep -n.
    static LONG LineOfOffset(const std::string &text, size_t offset) {
        LONG n = 1;
        for (size_t i = 0; i < offset; ++i)
            if (text[i] == '\n') ++n;
        return n;
    }
    static std::string Filler(int lines, int width = 63) {
        std::string s;
        for (int i = 0; i < lines; ++i) s += std::string((size_t)width, 'a' + i % 26) + "\n";
        return s;
    }
    int Find(const char *s, int findNext = 0) {
        strcpy(g_findPattern.findString1, s);
        return FindInView(0, findNext, (int)strlen(s), 1);
    }
};

TEST_F(ViewSearch, TextMatchAcrossTheBlockEndIsFoundAndCentred) {
    // The word starts 3 bytes before the first block ends.
    std::string text = Filler(479) + std::string(60, 'q') + " zebracorn rest\n" + Filler(3000);
    size_t at = text.find("zebracorn");
    ASSERT_LT(at, 30720u);
    ASSERT_GT(at + 9, 30720u);
    Open(text);
    g_fb.pageLines = 20;
    ASSERT_EQ(Find("zebracorn"), 1);
    const LONG line = LineOfOffset(text, at);
    EXPECT_EQ(g_fb.foundLine, line);
    EXPECT_EQ(g_fb.foundColumn, 61);
    EXPECT_EQ(g_fb.foundLength, 9);
    EXPECT_EQ(g_file.topLine, line - 10);
    EXPECT_LE(g_fb.firstLineOfBlock, g_file.topLine);
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(ViewSearch, HexMatchAcrossTheSearchedRangeEnd) {
    std::string bytes(40000, '\x01');
    memcpy(&bytes[30700], "QUENPAT", 7);  // runs into the block's last row
    Open(bytes, true);
    g_findPattern.isHex = TRUE;
    memcpy(g_findPattern.findString1, "QUENPAT", 7);
    g_findPattern.hexLen1 = 7;
    ASSERT_EQ(FindInView(0, 0, 7, 1), 1);
    EXPECT_EQ(g_fb.foundLine, 30700 / 16 + 1);
    EXPECT_EQ(g_fb.foundColumn, 30700 % 16);
    EXPECT_EQ(g_fb.foundLength, 7);
}

TEST_F(ViewSearch, FindNextStepsThroughMatchesInFileOrder) {
    std::string text = "one cat cat\n" + Filler(2000) + "cat again\n" + Filler(10) + "cat\n";
    Open(text);
    std::vector<std::pair<LONG, int>> want;
    for (size_t p = text.find("cat"); p != std::string::npos; p = text.find("cat", p + 1)) {
        size_t lineStart = text.rfind('\n', p);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        want.push_back({LineOfOffset(text, p), (int)(p - lineStart)});
    }
    ASSERT_EQ(want.size(), 4u);
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(Find("cat", i ? 1 : 0), 1) << i;
        EXPECT_EQ(g_fb.foundLine, want[i].first) << i;
        EXPECT_EQ(g_fb.foundColumn, want[i].second) << i;
    }
    // Past the last one: not found, the view back where it was.
    const LONG top = g_file.topLine;
    EXPECT_EQ(Find("cat", 1), 0);
    EXPECT_EQ(g_file.topLine, top);
    EXPECT_EQ(g_fb.foundLine, 0);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, "Not Found.");
    EXPECT_EQ(s_boxes[0].caption, "FIND");
}

TEST_F(ViewSearch, NothingFoundRestoresTheTopLineAndClearsTheMatch) {
    Open(Filler(5000));
    g_file.topLine = 2500;
    ASSERT_EQ(SyncPage(FALSE), 0);
    g_fb.foundLine = 2501;
    EXPECT_EQ(Find("absent"), 0);
    EXPECT_EQ(g_file.topLine, 2500);
    EXPECT_EQ(g_fb.foundLine, 0);
    EXPECT_LE(g_fb.firstLineOfBlock, 2500);
    EXPECT_GE(g_fb.lastLineInBlock, 2500 + g_fb.pageLines);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, "Not Found.");
    // Not interactive (the file search drives it): no message.
    s_boxes.clear();
    strcpy(g_findPattern.findString1, "absent");
    EXPECT_EQ(FindInView(0, 0, 6, 0), 0);
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(ViewSearch, FindNextAfterAWholeLineMatchStartsAtTheNextLine) {
    Open("x1\nA\nB\nx2\n");
    g_findPattern.useBoolean = TRUE;
    g_findPattern.not1 = TRUE;
    ASSERT_EQ(Find("x"), 1);
    EXPECT_EQ(g_fb.foundLine, 2);
    EXPECT_EQ(g_fb.foundColumn, 0xFFFF);
    EXPECT_EQ(g_fb.foundLength, 0xFFFF);
    ASSERT_EQ(Find("x", 1), 1);
    EXPECT_EQ(g_fb.foundLine, 3);
}

TEST_F(ViewSearch, PatternMatchToLineEndInAView) {
    Open("xx\r\nabcdef\r\nzz\r\n");
    g_findPattern.isRegExp = TRUE;
    ASSERT_EQ(Find("abc*"), 1);
    EXPECT_EQ(g_fb.foundLine, 2);
    EXPECT_EQ(g_fb.foundColumn, 0);
    EXPECT_EQ(g_fb.foundLength, 6);
}

TEST_F(ViewSearch, HexLineEndsInATextViewAreRefused) {
    Open("ab\r\ncd\r\n");
    g_findPattern.isHex = TRUE;
    memcpy(g_findPattern.findString1, "\x0d\x0a", 2);
    g_findPattern.hexLen1 = 2;
    EXPECT_EQ(FindInView(0, 0, 2, 1), 0);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, "Must 'View Hex' to enable the\nsearch for binary zero, CR, or LF");
    EXPECT_EQ(s_boxes[0].caption, "Special Search");
    // In hex mode the same bytes are searched.
    g_viewModes.hex = TRUE;
    ASSERT_EQ(RestartAtTopOffset(), 0);
    ASSERT_EQ(FindInView(0, 0, 2, 1), 1);
    EXPECT_EQ(g_fb.foundLine, 1);
    EXPECT_EQ(g_fb.foundColumn, 2);
}

TEST_F(ViewSearch, AFileShortenedDuringTheSearchIsSearchedAgainFromLineOne) {
    // The file shrinks behind the view: the search's next block read sees it, the buffer starts
    // again at line 1, and the search goes on over the file as it now is, which lacks the word.
    Open(Filler(20000));
    g_file.topLine = 1500;
    ASSERT_EQ(SyncPage(FALSE), 0);
    drives_.write('D', "F.TXT", Filler(200));
    EXPECT_EQ(Find("0123"), 0);
    EXPECT_EQ(g_file.topLine, 1);
    EXPECT_EQ(g_file.fileSize, 200 * 64);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, "Not Found.");
}

TEST_F(ViewSearch, AFileThatGrewAfterTheOpenIsSearchedFromItsTopAsItNowIs) {
    // Between the open and the search the file grows: the walk notices at a block read, the
    // view starts again at line 1, and the search goes on from there and finds a word that
    // only the new content has, also above the line the view stood at.
    const std::string old = Filler(2000);
    struct Case {
        const char *name;
        std::string now;
        size_t at;  // where the word stands in the new content
    };
    std::string rewritten = Filler(3000);
    memcpy(&rewritten[64 * 10 + 5], "zebra", 5);
    const Case cases[] = {
        {"appended", old + "a new last line with zebra in it\n", old.size() + 21},
        {"rewritten larger", rewritten, 64 * 10 + 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_boxes.clear();
        Open(old);
        g_file.topLine = 1500;
        ASSERT_EQ(SyncPage(FALSE), 0);
        drives_.write('D', "F.TXT", c.now);
        ASSERT_EQ(Find("zebra"), 1);
        EXPECT_EQ(g_file.fileSize, (int64_t)c.now.size());
        EXPECT_EQ(g_fb.foundLine, LineOfOffset(c.now, c.at));
        EXPECT_EQ(g_fb.foundColumn, (WORD)(c.at % 64));
        EXPECT_TRUE(s_boxes.empty());
    }
}

}  // namespace

// The page is formatted where the search ends, not for each block it passes; formatting and
// the block reads' disk cursor are back once it ends.
LONG s_formattedTop[64];
int s_formats;
BOOL s_searchFlagWhileFormatting;

void CountFormat() {
    if (s_formats < 64) s_formattedTop[s_formats] = g_file.topLine;
    ++s_formats;
    s_searchFlagWhileFormatting |= g_textSearchRunning;
}

TEST_F(ViewSearch, OnlyThePageWhereTheSearchEndsIsFormatted) {
    std::string text = Filler(6000);  // about a dozen blocks
    const size_t at = text.size() - 64 * 5 + 10;
    memcpy(&text[at], "zebra", 5);
    Open(text);
    void (*saved)() = g_fbHooks.formatPage;
    g_fbHooks.formatPage = CountFormat;
    s_formats = 0;
    s_searchFlagWhileFormatting = FALSE;
    EXPECT_EQ(Find("absent"), 0);
    EXPECT_EQ(s_formats, 1);
    EXPECT_EQ(s_formattedTop[0], 1);
    s_formats = 0;
    ASSERT_EQ(Find("zebra"), 1);
    EXPECT_EQ(g_fb.foundLine, LineOfOffset(text, at));
    ASSERT_EQ(s_formats, 1);
    EXPECT_EQ(s_formattedTop[0], g_file.topLine);
    EXPECT_FALSE(s_searchFlagWhileFormatting);
    EXPECT_EQ(g_fbHooks.formatPage, CountFormat);
    EXPECT_FALSE(g_textSearchRunning);
    g_fbHooks.formatPage = saved;
}
