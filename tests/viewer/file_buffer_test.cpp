// The file buffer over real files on a temporary drive: block reads, the line index in the
// three modes, the mode question, the walk between blocks and the block tables' growth.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <utime.h>

#include "app/app_state.h"
#include "app/settings.h"
#include "common/app_reset.h"
#include "common/temp_drive.h"
#include "common/viewer_blocks.h"
#include "platform/automation/test_harness.h"
#include "platform/kernel/memory_internal.h"
#include "platform/kernel/platform_config.h"
#include "viewer/file_buffer.h"

namespace {

namespace fs = std::filesystem;

struct Question {
    std::string text, caption;
    UINT type;
};
std::vector<Question> s_asked;
int g_answer = IDYES;

int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    s_asked.push_back({text ? text : "", caption ? caption : "", type});
    return g_answer;
}

class FileBufferTest : public quen_test::TempDriveTest {
protected:
    FileBufferTest() : TempDriveTest("fb") {}
    void SetUp() override {
        TempDriveTest::SetUp();
        if (HasFatalFailure()) return;
        quen_test::ResetAppState();
        UseBlockPointers(512);
        if (HasFatalFailure()) return;
        InitFileBuffer();
        plat::test::AnswerMessageBoxes(RecordBox);
        s_asked.clear();
        g_answer = IDYES;
    }
    void TearDown() override {
        quen_test::DropViewerBlocks();
        quen_test::ResetAppState();
        TempDriveTest::TearDown();
    }
    void UseBlockPointers(DWORD n) { quen_test::UseViewerBlocks(n); }
    // Writes the file on drive D: and opens it as a view would; returns ResetBuffer's result.
    int Open(const std::string &bytes, const char *name = "FILE.TXT") {
        std::string dos = drives_.write('D', name, bytes);
        EXPECT_TRUE(FillFileBlock(dos.c_str()));
        return ResetBuffer(TRUE);
    }
    // The text of a line of the current block (text mode: its NUL-terminated string).
    static std::string LineText(LONG line) {
        WORD start = LineStart(line);
        if (start == kLineTableEnd) return "<none>";
        return (const char *)g_viewer.blockBuffer + start;
    }
    // Lines of "line NNNNNN\n" (12 bytes each), numbered from 1.
    static std::string NumberedLines(int count) {
        std::string s;
        char buf[24];
        for (int i = 1; i <= count; ++i) {
            snprintf(buf, sizeof buf, "line %06d\n", i);
            s += buf;
        }
        return s;
    }
};

TEST_F(FileBufferTest, EmptyFileHasOneBlockWithoutLines) {
    ASSERT_EQ(Open(""), 0);
    EXPECT_TRUE(g_fb.eofReached);
    EXPECT_EQ(g_fb.linesInBlock, 0);
    EXPECT_EQ(g_fb.lastLineInBlock, 1);
    EXPECT_EQ(g_fb.lastLine, 1);
    EXPECT_EQ(g_file.topLine, 1);
    g_file.topLine = kEndLine;
    EXPECT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_file.topLine, 1);
}

TEST_F(FileBufferTest, ExactlyOneBlockOfText) {
    std::string line(63, 'x');
    std::string text;
    for (int i = 0; i < 480; ++i) text += line + "\n";
    ASSERT_EQ(text.size(), 30720u);
    ASSERT_EQ(Open(text), 0);
    EXPECT_TRUE(g_fb.eofReached);
    EXPECT_EQ(g_fb.bytesInBlock, 30720);
    EXPECT_EQ(g_fb.linesInBlock, 480);
    EXPECT_EQ(g_fb.lastLine, 480);
    EXPECT_EQ(LineText(480), line);
    EXPECT_TRUE(g_fb.lastBlockKnown);
    EXPECT_TRUE(s_asked.empty());
}

TEST_F(FileBufferTest, TextLinesEndsAndNuls) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
        bool nulInLine;
    };
    const Case cases[] = {
        {"a\nbc", {"a", "bc"}, false},          // last line without LF
        {"a\r\nb\r\n", {"a\r", "b\r"}, false},  // CR stays part of the line
        {"a\nb\n\n", {"a", "b", ""}, false},
        {std::string("a\nb\0\0\0", 6), {"a", "b", ""}, false},  // a final run of NULs
        {std::string("a\n\0\0\0", 5), {"a", ""}, false},
        {std::string("ab\0\0cd\nef\n", 10), {"ab", "cd", "ef"}, true},
        {std::string("ab\0\0\nef\n", 8), {"ab", "", "ef"}, true},  // the run ends at the LF
    };
    for (const Case &c : cases) {
        ASSERT_EQ(Open(c.bytes), 0);
        ASSERT_EQ(g_fb.linesInBlock, c.lines.size()) << c.bytes;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(LineText((LONG)i + 1), c.lines[i]) << "line " << i + 1;
        EXPECT_EQ(g_fb.lastLine, (LONG)c.lines.size());
        EXPECT_EQ(g_fb.nulInLine, c.nulInLine);
        EXPECT_TRUE(s_asked.empty());
    }
}

TEST_F(FileBufferTest, LongLineAsksForTheMode) {
    // 257 bytes without a line end, then more data.
    std::string bytes = std::string(257, 'q') + "\nmore\n" + std::string(300, 'z');
    struct Case {
        int answer;
        BOOL hex, binary;
        WORD lines;
    };
    const WORD rows = (WORD)((bytes.size() + 15) / 16);
    for (Case c : {Case{IDYES, TRUE, FALSE, rows}, Case{IDNO, FALSE, TRUE, 0}}) {
        s_asked.clear();
        g_answer = c.answer;
        ASSERT_EQ(Open(bytes), 0);
        ASSERT_EQ(s_asked.size(), 1u);
        EXPECT_EQ(s_asked[0].text,
                  "This does not look like text.\n(Could not find ends of lines.)\nSwitch to Hex "
                  "mode?");
        EXPECT_EQ(s_asked[0].caption, "Mode?");
        EXPECT_EQ(s_asked[0].type, (UINT)(MB_YESNO | MB_TASKMODAL | MB_ICONQUESTION));
        EXPECT_EQ(g_viewModes.hex, c.hex);
        EXPECT_EQ(g_viewModes.binary, c.binary);
        EXPECT_EQ(g_file.topLine, 1);
        if (c.hex) {
            EXPECT_EQ(g_fb.linesInBlock, c.lines);
        }
        if (c.binary) {
            // Raw rows: 77 bytes at most, the next row after an LF.
            EXPECT_EQ(LineStart(2), 77);
            EXPECT_EQ(LineStart(4), 231);
            EXPECT_EQ(LineStart(5), 258);  // after the LF at 257
            EXPECT_EQ(LineStart(6), 263);  // after "more\n"
        }
    }
}

// 255 characters and their line end are text, 256 are not, with either line end.
TEST_F(FileBufferTest, LongestTextLineIs255Characters) {
    struct Case {
        int chars;
        const char *end;
        bool asks;
    } cases[] = {
        {254, "\n", false},   {255, "\n", false},  {256, "\n", true}, {254, "\r\n", false},
        {255, "\r\n", false}, {256, "\r\n", true}, {255, "", false},  {256, "", true},
    };
    for (const Case &c : cases) {
        s_asked.clear();
        g_answer = IDNO;
        std::string bytes = "first\n" + std::string(c.chars, 'q') + c.end;
        if (*c.end) bytes += "last\n";
        ASSERT_EQ(Open(bytes), 0);
        std::string what = std::to_string(c.chars) + (*c.end == '\r' ? " CR LF"
                                                      : *c.end       ? " LF"
                                                                     : " none");
        EXPECT_EQ(s_asked.size(), c.asks ? 1u : 0u) << what;
        if (!c.asks) {
            EXPECT_EQ(LineText(2).substr(0, c.chars), std::string(c.chars, 'q')) << what;
            if (*c.end) EXPECT_EQ(LineText(3), "last") << what;
        }
    }
}

// A read error of a regular file (a special one that fails every read stands for a disk
// error): the sync fails, the view is told, the program is not ended.
TEST_F(FileBufferTest, ReadErrorIsToldAndNeverFatal) {
    ASSERT_EQ(symlink("/proc/self/mem", (drives_.folder('D') / "MEM").c_str()), 0);
    static std::string s_fatal, s_told;
    s_fatal.clear();
    s_told.clear();
    plat::SetFatalExitHook([](const char *text) { s_fatal = text ? text : ""; });
    auto saved = g_fbHooks.fileUnreadable;
    g_fbHooks.fileUnreadable = [](LPCSTR text) { s_told = text ? text : ""; };
    ASSERT_TRUE(FillFileBlock("D:\\MEM"));
    EXPECT_LT(ResetBuffer(TRUE), 0);
    g_fbHooks.fileUnreadable = saved;
    plat::SetFatalExitHook(nullptr);
    EXPECT_EQ(s_fatal, "") << "the program was ended";
    EXPECT_EQ(s_told, "Fatal File Read Error");
}

TEST_F(FileBufferTest, ModeQuestionAnsweredWithoutAskingOrCancelled) {
    std::string bytes(600, 'x');
    g_modeQuestion.fileSearchRunning = TRUE;
    ASSERT_EQ(Open(bytes), 0);
    EXPECT_TRUE(s_asked.empty());
    EXPECT_TRUE(g_viewModes.hex);
    g_modeQuestion = ModeQuestionContext{};
    g_modeQuestion.leavingHex = TRUE;
    ASSERT_EQ(Open(bytes), 0);
    EXPECT_TRUE(s_asked.empty());
    EXPECT_TRUE(g_viewModes.binary);
    g_modeQuestion = ModeQuestionContext{};
    g_modeQuestion.openingNewView = TRUE;
    g_answer = IDCANCEL;
    EXPECT_EQ(Open(bytes), -1);
    ASSERT_EQ(s_asked.size(), 1u);
    EXPECT_EQ(s_asked[0].type, (UINT)(MB_YESNOCANCEL | MB_TASKMODAL | MB_ICONQUESTION));
}

TEST_F(FileBufferTest, FullLineTableAndThePageOverlap) {
    // 3,000 lines of 5 bytes fit one read but not one line table.
    std::string text;
    char buf[8];
    for (int i = 1; i <= 3000; ++i) {
        snprintf(buf, sizeof buf, "%04d\n", i);
        text += buf;
    }
    ASSERT_EQ(Open(text), 0);
    EXPECT_EQ(g_fb.linesInBlock, kMaxBlockLines);
    EXPECT_FALSE(g_fb.eofReached);  // the read reached the end, the table did not
    EXPECT_FALSE(g_fb.lastBlockKnown);
    EXPECT_EQ(g_fb.lastLine, kEndLine);
    g_fb.pageLines = 22;
    g_file.topLine = 1900;  // the page would run past line 1,920
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.curBlock, 1u);
    EXPECT_EQ(g_fb.firstLineOfBlock, 1920 - 22 + 1);
    EXPECT_EQ(g_file.blockOffset, (1920 - 22) * 5);
    EXPECT_EQ(LineText(1900), "1900");
    EXPECT_TRUE(g_fb.eofReached);
    EXPECT_EQ(g_fb.lastLine, 3000);
    EXPECT_EQ(LineText(3000), "3000");
    // Back to the first block.
    g_file.topLine = 10;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.curBlock, 0u);
    EXPECT_EQ(LineText(10), "0010");
}

TEST_F(FileBufferTest, EndLineShowsTheLastPage) {
    const int count = 100000;  // 1.2 MB, dozens of blocks
    ASSERT_EQ(Open(NumberedLines(count)), 0);
    for (LONG end : {kEndLine, (LONG)99999999}) {
        ASSERT_EQ(ResetBuffer(FALSE), 0);
        g_fb.pageLines = 30;
        g_file.topLine = end;
        ASSERT_EQ(SyncPage(FALSE), 0);
        EXPECT_EQ(g_fb.lastLine, count);
        EXPECT_EQ(g_file.topLine, count - 30 + 1);
        EXPECT_EQ(LineText(count), "line 100000");
        EXPECT_EQ(LineOffset(g_file.topLine), (int64_t)(count - 30) * 12);
        EXPECT_TRUE(g_fb.lastBlockKnown);
    }
    // Back to the start, then to the end again through the recorded last block.
    DWORD lastBlock = g_fb.curBlock;
    g_file.topLine = 1;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.curBlock, 0u);
    g_file.topLine = 50000;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(LineText(50000), "line 050000");
    g_file.topLine = kEndLine;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.curBlock, lastBlock);
    EXPECT_EQ(g_file.topLine, count - 30 + 1);
}

TEST_F(FileBufferTest, GotoOffsetTakesTheNextLineStart) {
    ASSERT_EQ(Open(NumberedLines(20000)), 0);
    struct Case {
        int64_t offset;
        LONG line;
    };
    // Line k starts at 12 * (k - 1).
    for (Case c : {Case{12 * 5000 + 3, 5002}, Case{12 * 5000, 5001}, Case{0, 1},
                   Case{12 * 19999 + 1, 20000}, Case{12 * 100 + 11, 102}}) {
        ASSERT_EQ(GotoOffset(c.offset), 0);
        EXPECT_EQ(g_file.topLine, c.line) << c.offset;
        EXPECT_EQ(LineOffset(g_file.topLine), (int64_t)12 * (c.line - 1));
    }
    // From a fresh reset, far into unvisited blocks.
    ASSERT_EQ(ResetBuffer(FALSE), 0);
    ASSERT_EQ(GotoOffset(12 * 15000 + 5), 0);
    EXPECT_EQ(g_file.topLine, 15002);
    EXPECT_EQ(LineText(15002), "line 015002");
}

TEST_F(FileBufferTest, ModeTogglesKeepTheTopOffset) {
    ASSERT_EQ(Open(NumberedLines(20000)), 0);
    ASSERT_EQ(GotoOffset(60000), 0);
    ASSERT_EQ(g_file.topLine, 5001);
    g_viewModes.hex = TRUE;
    ASSERT_EQ(RestartAtTopOffset(), 0);
    EXPECT_EQ(g_file.topLine, 60000 / 16 + 1);
    EXPECT_EQ(LineOffset(g_file.topLine), 60000);
    // One row further, then back to text: the next text line start.
    g_file.topLine += 2;  // offset 60032, inside text line 5003
    ASSERT_EQ(SyncPage(FALSE), 0);
    g_viewModes.hex = FALSE;
    g_modeQuestion.leavingHex = TRUE;
    ASSERT_EQ(RestartAtTopOffset(), 0);
    g_modeQuestion.leavingHex = FALSE;
    EXPECT_EQ(LineOffset(g_file.topLine), 60036);
    EXPECT_EQ(g_file.topLine, 5004);
    EXPECT_TRUE(s_asked.empty());
}

TEST_F(FileBufferTest, HexRowsAndStrippedBits) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += (char)(0x80 | i);
    g_viewModes.hex = TRUE;
    drives_.write('D', "B.BIN", bytes);
    ASSERT_TRUE(FillFileBlock("d:\\b.bin"));
    EXPECT_STREQ(g_file.path, "D:\\B.BIN");
    EXPECT_EQ(g_file.fileSize, 100);
    ASSERT_EQ(ResetBuffer(FALSE), 0);
    EXPECT_EQ(g_fb.linesInBlock, 7);  // 6 rows of 16 and one of 4
    EXPECT_EQ(LineStart(7), 96);
    EXPECT_EQ(g_viewer.blockBuffer[5], 0x85);
    g_viewModes.stripBit7 = TRUE;
    ASSERT_EQ(ResetBuffer(FALSE), 0);
    EXPECT_EQ(g_viewer.blockBuffer[5], 0x05);
}

TEST_F(FileBufferTest, VanishedFileFailsTheSync) {
    ASSERT_EQ(Open("abc\n"), 0);
    fs::remove(drives_.folder('D') / "FILE.TXT");
    EXPECT_EQ(ResetBuffer(FALSE), -1);
}

TEST_F(FileBufferTest, TwoBlockPointersAllowTwoBlocks) {
    UseBlockPointers(2);
    // About 1.5 blocks: the second block reaches the end.
    ASSERT_EQ(Open(NumberedLines(3000)), 0);
    g_file.topLine = kEndLine;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.curBlock, 1u);
    EXPECT_EQ(g_fb.lastLine, 3000);
}

TEST_F(FileBufferTest, BlockTablesGrowAsTheFileNeeds) {
    UseBlockPointers(2);
    std::string bytes = NumberedLines(20000);
    ASSERT_EQ(Open(bytes), 0);
    // The end, in text and in hex mode: the tables outgrow their two entries and the setting
    // stays what it was.
    g_file.topLine = kEndLine;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.lastLine, 20000);
    EXPECT_EQ(LineText(20000), "line 020000");
    EXPECT_GT(g_fb.curBlock, 5u);
    EXPECT_GT(GlobalSize(g_viewer.hBlockStarts) / sizeof(BlockStartEntry), g_fb.curBlock);
    EXPECT_EQ(g_settings.BlockPointers, 2u);
    EXPECT_TRUE(s_asked.empty());
    // Back through the recorded blocks: a line in the middle has its offset.
    ASSERT_EQ(GotoOffset(12345 * 12), 0);
    EXPECT_EQ(g_file.topLine, 12346);
    EXPECT_EQ(LineText(12346), "line 012346");

    g_viewModes.hex = TRUE;
    ASSERT_EQ(ResetBuffer(FALSE), 0);
    g_file.topLine = kEndLine;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.lastLine, (LONG)((bytes.size() + 15) / 16));
    EXPECT_EQ(LineOffset(g_fb.lastLine), (int64_t)((bytes.size() - 1) / 16 * 16));
}

bool s_viewClosed = false;

TEST_F(FileBufferTest, TablesThatCannotGrowSayFileTooLargeAndCloseTheView) {
    UseBlockPointers(2);
    ASSERT_EQ(Open(NumberedLines(6000)), 0);  // needs more than two blocks
    s_viewClosed = false;
    g_fbHooks.closeView = []() { s_viewClosed = true; };
    plat::SetFatalExitHook([](const char *text) { ADD_FAILURE() << "fatal exit: " << text; });
    plat::SetGlobalMemoryLimit(1);  // every allocation fails from here on
    g_file.topLine = kEndLine;
    int r = SyncPage(FALSE);
    plat::SetGlobalMemoryLimit(0);
    plat::SetFatalExitHook(nullptr);
    g_fbHooks.closeView = nullptr;
    EXPECT_EQ(r, -1);
    ASSERT_EQ(s_asked.size(), 1u);
    EXPECT_EQ(s_asked[0].text.rfind("File too large.", 0), 0u) << s_asked[0].text;
    EXPECT_EQ(s_asked[0].type, (UINT)(MB_OK | MB_ICONSTOP));
    EXPECT_TRUE(s_viewClosed);
    EXPECT_EQ(g_file.topLine, 1);
    // Memory back, the same file walks to its end.
    ASSERT_EQ(ResetBuffer(FALSE), 0);
    g_file.topLine = kEndLine;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.lastLine, 6000);
}

// Whether nothing holds the file open: an exclusive open only succeeds then.
bool NobodyHasItOpen(const char *dosPath) {
    HFILE h = _lopen(dosPath, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    if (h == HFILE_ERROR) return false;
    _lclose(h);
    return true;
}

std::vector<bool> s_closedDuringBox;
int BoxChecksTheFileIsClosed(HWND, LPCSTR, LPCSTR, UINT) {
    s_closedDuringBox.push_back(NobodyHasItOpen("D:\\FILE.TXT"));
    return IDYES;
}

TEST_F(FileBufferTest, TheFileIsOpenOnlyWhileBlocksAreRead) {
    // A walk over many blocks reads them all and leaves the file closed.
    ASSERT_EQ(Open(NumberedLines(20000)), 0);
    g_file.topLine = kEndLine;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_GT(g_fb.curBlock, 5u);
    EXPECT_EQ(g_fb.lastLine, 20000);
    EXPECT_EQ(LineText(20000), "line 020000");
    EXPECT_TRUE(NobodyHasItOpen("D:\\FILE.TXT"));

    // The mode question met in the middle of a walk finds the file closed; the walk goes on.
    std::string bytes = NumberedLines(5000) + std::string(400, 'q') + "\n" + NumberedLines(10);
    plat::test::AnswerMessageBoxes(BoxChecksTheFileIsClosed);
    s_closedDuringBox.clear();
    ASSERT_EQ(Open(bytes), 0);
    g_file.topLine = kEndLine;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(s_closedDuringBox, std::vector<bool>{true});
    EXPECT_TRUE(g_viewModes.hex);
    EXPECT_EQ(g_fb.lastLine, (LONG)((bytes.size() + 15) / 16));
    EXPECT_TRUE(NobodyHasItOpen("D:\\FILE.TXT"));

    // Another file made current inside one scope is read from its own path.
    {
        BlockFileScope scope;
        ASSERT_EQ(Open(NumberedLines(3000), "A.TXT"), 0);
        EXPECT_EQ(LineText(1), "line 000001");
        ASSERT_EQ(Open("other\nfile\n", "B.TXT"), 0);
        EXPECT_EQ(LineText(2), "file");
        EXPECT_TRUE(NobodyHasItOpen("D:\\A.TXT"));
        EXPECT_FALSE(NobodyHasItOpen("D:\\B.TXT"));  // held by the scope
    }
    EXPECT_TRUE(NobodyHasItOpen("D:\\B.TXT"));
}

// A walk forward inside one scope reads ahead in windows several blocks long: every block
// still holds the file's bytes at its offset, across the windows' edges and up to the file's
// end, and a step back within the scope reads the block it asks for.
TEST_F(FileBufferTest, AWalkForwardThroughTheReadAheadSeesTheFileAsItIs) {
    const int count = 80000;  // 960,000 bytes: several windows, the last one short
    ASSERT_EQ(Open(NumberedLines(count)), 0);
    auto expect = [](LONG line) {
        char buf[24];
        snprintf(buf, sizeof buf, "line %06ld", (long)line);
        return std::string(buf);
    };
    auto checkBlock = [&]() {
        for (LONG l = g_fb.firstLineOfBlock; l <= g_fb.lastLineInBlock; ++l)
            if (LineText(l) != expect(l)) return ::testing::AssertionFailure() << "line " << l;
        return ::testing::AssertionSuccess();
    };
    BlockFileScope scope;
    int blocks = 0;
    while (!g_fb.eofReached) {
        ASSERT_TRUE(checkBlock()) << "block at " << g_file.blockOffset;
        g_file.topLine = g_fb.lastLineInBlock + 1;
        ASSERT_EQ(SyncPage(FALSE), 0);
        ++blocks;
    }
    ASSERT_TRUE(checkBlock());
    EXPECT_GT(blocks, 30);
    EXPECT_EQ(g_fb.lastLine, count);
    EXPECT_EQ(LineText(count), expect(count));
    g_file.topLine = count / 3;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_TRUE(checkBlock());
    EXPECT_EQ(LineText(count / 3), expect(count / 3));
}

int s_restarts = 0;

// A file changed between two messages: the next block read notices and the buffer starts
// again at line 1 of the file as it is now, with the record taken again; an unchanged file
// keeps its place.
TEST_F(FileBufferTest, FileChangedBetweenReadsStartsAgainAtLineOne) {
    const std::string original = NumberedLines(20000);  // 240,000 bytes, several blocks
    std::string upper = original;
    for (size_t i = 0; i < upper.size(); i += 12) upper.replace(i, 4, "LINE");
    struct Case {
        const char *what;
        std::string now;  // the file's new bytes
        bool moveTime;    // its time is set apart from the original's
        bool restarts;
        const char *firstLine;
    } cases[] = {
        {"shrunk", "short\nfile\n", false, true, "short"},
        {"grown", original + NumberedLines(5), false, true, "line 000001"},
        {"same size, new time", upper, true, true, "LINE 000001"},
        {"unchanged", original, false, false, nullptr},
    };
    const std::string host = (drives_.folder('D') / "FILE.TXT").string();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Open(original), 0);
        struct utimbuf old = {1000000000, 1000000000};
        ASSERT_EQ(utime(host.c_str(), &old), 0);
        ASSERT_TRUE(RefillFileRecord());
        g_file.topLine = 10000;
        ASSERT_EQ(SyncPage(FALSE), 0);
        std::ofstream(host, std::ios::binary | std::ios::trunc) << c.now;
        struct utimbuf now = {c.moveTime ? 1100000000 : 1000000000,
                              c.moveTime ? 1100000000 : 1000000000};
        ASSERT_EQ(utime(host.c_str(), &now), 0);
        s_restarts = 0;
        g_fbHooks.fileRestarted = []() { ++s_restarts; };
        g_file.topLine = 15000;  // in a block not read yet
        int r = SyncPage(FALSE);
        g_fbHooks.fileRestarted = nullptr;
        EXPECT_EQ(g_file.fileSize, (int64_t)(c.restarts ? c.now.size() : original.size()));
        if (c.restarts) {
            EXPECT_EQ(r, -1);
            EXPECT_EQ(s_restarts, 1);
            EXPECT_EQ(g_file.topLine, 1);
            EXPECT_EQ(g_fb.curBlock, 0u);
            EXPECT_EQ(g_fb.blockCount, 0u);
            EXPECT_EQ(LineText(1), c.firstLine);
            EXPECT_EQ(g_file.fileTime, c.moveTime ? 1100000000 : 1000000000);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(s_restarts, 0);
            EXPECT_EQ(g_file.topLine, 15000);
            EXPECT_EQ(LineText(15000), "line 015000");
        }
        EXPECT_TRUE(NobodyHasItOpen("D:\\FILE.TXT"));
    }
    // After a restart the buffer walks the new file: the grown one ends at its new last line.
    ASSERT_EQ(Open(original), 0);
    std::ofstream(host, std::ios::binary | std::ios::app) << "tail\n";
    g_file.topLine = kEndLine;
    EXPECT_EQ(SyncPage(FALSE), -1);
    g_file.topLine = kEndLine;
    ASSERT_EQ(SyncPage(FALSE), 0);
    EXPECT_EQ(g_fb.lastLine, 20001);
    EXPECT_EQ(LineText(20001), "tail");
}

}  // namespace
