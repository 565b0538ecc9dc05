// The resumable search over a small tree on temporary drives: which files it delivers and in
// what order for each scope, the disk list, the limits on the directory data, the Match
// dialog's answers, and the walker's care with links and long paths.
#include "filesearch/file_search_engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/find_pattern.h"
#include "common/app_reset.h"
#include "filesearch/search_criteria.h"
#include "platform/automation/test_harness.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

class FileSearchEngine : public ::testing::Test {
protected:
    FileSearchEngine() : h_(Options()) {}
    static plat::test::HarnessOptions Options() {
        plat::test::HarnessOptions o;
        o.extraDrives = "D";
        return o;
    }
    void SetUp() override {
        quen_test::ResetAppState();
        c_ = h_.driveDir('C');
        d_ = h_.driveDir('D');
        Write(c_ + "/a.log", "a");
        Write(c_ + "/sub1/b.log", "bb");
        Write(c_ + "/sub1/deep/c.log", "ccc");
        Write(c_ + "/sub2/d.log", "dddd");
        Write(c_ + "/sub2/e.txt", "e");
        Write(d_ + "/f.log", "f");
        g_settings.SearchDisks[0] = SEARCH_DISKS_END;
        _chdrive(3);
        _chdir("C:\\SUB1");
    }
    void TearDown() override { quen_test::ResetAppState(); }

    static void Write(const std::string &path, const std::string &bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void Disks(const char *letters) {
        int n = 0;
        for (; letters[n]; ++n) g_settings.SearchDisks[n] = (BYTE)letters[n];
        g_settings.SearchDisks[n] = SEARCH_DISKS_END;
    }
    // Runs a list-mode search to its end and returns the delivered paths in order.
    std::vector<std::string> ListAll(const char *mask) {
        g_fileSearch.searchMode = TRUE;
        g_fileSearch.listMode = TRUE;
        g_fileSearch.allDisks = g_settings.SearchDisks[0] != SEARCH_DISKS_END;
        g_fileSearch.stage = 0;
        std::vector<std::string> found;
        for (int guard = 0; guard < 100; ++guard) {
            int r = SearchNextFile(0, mask, TRUE);
            if (r == -1) break;
            if (r >= 0) found.push_back(g_file.path);
        }
        return found;
    }
    plat::test::Harness h_;
    std::string c_, d_;
};

using Paths = std::vector<std::string>;

TEST_F(FileSearchEngine, StartDirectoryFirstThenTheDriveInPreOrder) {
    Paths found = ListAll("*.log");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], "C:\\SUB1\\B.LOG");  // the mask's own directory
    EXPECT_EQ(found[1], "C:\\A.LOG");        // then the root
    // Pre-order: a folder's own files come before those of its subfolders, each folder once.
    auto at = [&](const char *p) {
        return std::find(found.begin(), found.end(), p) - found.begin();
    };
    EXPECT_LT(at("C:\\A.LOG"), at("C:\\SUB1\\DEEP\\C.LOG"));
    EXPECT_LT(at("C:\\A.LOG"), at("C:\\SUB2\\D.LOG"));
    EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\SUB1\\B.LOG"), 1);
}

TEST_F(FileSearchEngine, ScopesOfTheSearch) {
    g_criteria.onlyStartDir = TRUE;
    EXPECT_EQ(ListAll("*.log"), (Paths{"C:\\SUB1\\B.LOG"}));
    g_criteria.onlyStartDir = FALSE;
    g_criteria.onlyLimb = TRUE;
    Disks("cd");  // a limb search goes to no other disk
    EXPECT_EQ(ListAll("*.log"), (Paths{"C:\\SUB1\\B.LOG", "C:\\SUB1\\DEEP\\C.LOG"}));
}

TEST_F(FileSearchEngine, EachListedDiskOnceWhateverTheCase) {
    Disks("cd");
    Paths found = ListAll("*.log");
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found.back(), "D:\\F.LOG");
    // The mask on another drive: that drive first, then the rest, none twice (upper case as
    // the settings store it, lower case as the dialog adds it).
    Disks("Cd");
    found = ListAll("D:\\*.log");
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found.front(), "D:\\F.LOG");
    EXPECT_EQ(std::count(found.begin(), found.end(), "D:\\F.LOG"), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\A.LOG"), 1);
}

TEST_F(FileSearchEngine, MaskNamingAFileOffersItFirstAndOnce) {
    Write(c_ + "/sub2/b.log", "other");
    Paths found = ListAll("b.log");
    EXPECT_EQ(found, (Paths{"C:\\SUB1\\B.LOG", "C:\\SUB2\\B.LOG"}));
}

TEST_F(FileSearchEngine, LimitsOnSizeAndTrueTime) {
    g_criteria.useSizeLimits = TRUE;
    g_criteria.sizeLarger = {TRUE, 2};
    EXPECT_EQ(ListAll("*.log").size(), 2u);  // c.log (3) and d.log (4)
    g_criteria.useSizeLimits = FALSE;
    // A 1975 file, older than 1 January 1980: no clamping to the DOS epoch.
    struct timespec times[2] = {{157766400, 0}, {157766400, 0}};  // 1975-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, (c_ + "/sub2/d.log").c_str(), times, 0), 0);
    g_criteria.useDateLimits = TRUE;
    g_criteria.older.set = TRUE;
    ASSERT_TRUE(ParseDate("1Jan1980", &g_criteria.older.value, nullptr));
    EXPECT_EQ(ListAll("*.log"), (Paths{"C:\\SUB2\\D.LOG"}));
}

TEST_F(FileSearchEngine, SparseFileOverTwoGigabytes) {
    std::string big = c_ + "/sub1/big.log";
    { std::ofstream(big) << "x"; }
    ASSERT_EQ(truncate(big.c_str(), 3LL << 30), 0);
    g_criteria.useSizeLimits = TRUE;
    g_criteria.sizeLarger = {TRUE, ParseSize("2g")};
    EXPECT_EQ(ListAll("*.log"), (Paths{"C:\\SUB1\\BIG.LOG"}));
}

TEST_F(FileSearchEngine, LinksAreNeverEnteredAndEveryFolderIsSearchedOnce) {
    // A link back to the root (a loop) and one to another folder.
    fs::create_directory_symlink(c_, c_ + "/sub2/loop");
    fs::create_directory_symlink(c_ + "/sub1", c_ + "/again");
    Paths found = ListAll("*.log");
    EXPECT_EQ(found.size(), 4u);
}

TEST_F(FileSearchEngine, PipesAreNeverOpened) {
    ASSERT_EQ(mkfifo((c_ + "/sub2/pipe.log").c_str(), 0600), 0);
    g_settings.SystemFiles = 1;
    std::vector<std::string> boxes;
    plat::test::AnswerMessageBoxes([&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    Paths found = ListAll("*.log");  // would block for ever if the pipe were opened
    EXPECT_EQ(found.size(), 5u);
    EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\SUB2\\PIPE.LOG"), 1);
    // Offered for viewing, it is refused with the open error, never opened.
    g_fileSearch.listMode = FALSE;
    g_fileSearch.searchMode = TRUE;
    g_fileSearch.stage = 0;
    g_criteria.onlyStartDir = TRUE;
    _chdir("C:\\SUB2");
    int r = h_.modal([] { return SearchNextFile(0, "pipe.log", TRUE); }, {"key Enter"});
    EXPECT_EQ(r, -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Could not open matching file PIPE.LOG.");
}

TEST_F(FileSearchEngine, PathsTooLongArePassedOverNeverCut) {
    std::string deep = c_;
    std::string dos = "C:\\";
    while (dos.size() < 180) {
        deep += "/abcdefgh";
        dos += "ABCDEFGH\\";
    }
    Write(deep + "/x.log", "x");
    Paths found = ListAll("*.log");
    EXPECT_EQ(found.size(), 4u);
    for (const auto &p : found) EXPECT_LT(p.size(), 170u);
    EXPECT_GT(g_fileSearch.foldersPassedOver, 0);
}

TEST_F(FileSearchEngine, EntriesKeepTheirPlaceAcrossOtherListings) {
    g_fileSearch.searchMode = TRUE;
    g_fileSearch.listMode = TRUE;
    Write(c_ + "/sub1/b2.log", "b2");
    ASSERT_GE(SearchNextFile(0, "*.log", TRUE), 0);
    std::string first = g_file.path;
    // A directory listing between two calls uses the listing's own enumeration.
    char name[kShownNameSize];
    for (int k = FindNextEntry("C:\\SUB1\\*.*", name, 1, _A_RDONLY); k;
         k = FindNextEntry("C:\\SUB1\\*.*", name, 0, _A_RDONLY)) {}
    ASSERT_GE(SearchNextFile(0, "*.log", TRUE), 0);
    std::string second = g_file.path;
    EXPECT_NE(first, second);
    EXPECT_EQ(second.rfind("C:\\SUB1\\B", 0), 0u) << second;
}

TEST_F(FileSearchEngine, OpenErrorsNameTheirDosMeaning) {
    struct {
        unsigned code;
        const char *text;
    } cases[] = {{2, "File not found"},    {3, "Path not found"},   {5, "Access denied"},
                 {15, "Invalid drive"},    {21, "Drive not ready"}, {32, "Sharing violation"},
                 {99, "Error 99 occurred"}};
    for (const auto &c : cases) {
        char text[64];
        DosErrorText(c.code, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace

// A key pressed during the content check of a very large file is answered within the file:
// the check stops before it reaches the match at the file's end.
TEST_F(FileSearchEngine, StopIsAnsweredWithinALargeFile) {
    const std::string big = c_ + "/sub1/big.log";
    {
        std::ofstream(big, std::ios::binary) << "";
        fs::resize_file(big, (std::uintmax_t)1 << 30);  // sparse: a gigabyte of zeros
        std::fstream f(big, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(-8, std::ios::end);
        f << "NEEDLE\r\n";
    }
    HWND focus = CreateWindow("EDIT", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, 0, 0, 0, nullptr);
    ASSERT_TRUE(focus);
    SetFocus(focus);
    g_criteria.onlyStartDir = TRUE;
    g_criteria.containing = TRUE;
    lstrcpy(g_findPattern.findString1, "NEEDLE");
    // A key waits as soon as the big file is being checked.
    static int s_polls;
    s_polls = 0;
    g_fileSearchEngineHooks.pollAbort = [](HWND, int) {
        if (!strstr(g_fileSearch.foundPath, "BIG.LOG")) return 0;
        ++s_polls;
        return 1;
    };
    std::vector<std::string> boxes;
    plat::test::AnswerMessageBoxes([&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text);
        return IDNO;
    });
    g_fileSearch.searchMode = TRUE;
    g_fileSearch.listMode = TRUE;
    int r = SearchNextFile(0, "big.log", TRUE);
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(g_fileSearch.stopped);
    EXPECT_EQ(s_polls, 1);  // the first check within the file stopped it
    EXPECT_EQ(boxes, (Paths{"Continue file search?"}));
    // Unanswered, the checks go on through the whole file (a megabyte apart). The quick byte
    // check then finds the word; the check through the view's buffer that follows needs the
    // viewer's blocks, which only a frame has (result_window_test covers it), so its open
    // error here is the fixture's and is not looked at.
    s_polls = 0;
    g_fileSearchEngineHooks.pollAbort = [](HWND, int) {
        if (strstr(g_fileSearch.foundPath, "BIG.LOG")) ++s_polls;
        return 0;
    };
    plat::test::AnswerMessageBoxes([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
    g_fileSearch.stopped = FALSE;
    g_fileSearch.searchMode = TRUE;
    g_fileSearch.listMode = TRUE;
    g_fileSearch.stage = 0;
    SearchNextFile(0, "big.log", TRUE);
    plat::test::AnswerMessageBoxes(nullptr);
    EXPECT_GE(s_polls, 60);
    DestroyWindow(focus);
}

// A folder that cannot be listed when the walk comes to its subfolders (here it vanished
// after its own files were searched) is passed over and counted; the walk goes on.
TEST_F(FileSearchEngine, AFolderThatCannotBeListedIsPassedOverAndCounted) {
    Write(c_ + "/sub2/inner/g.log", "g");
    Write(c_ + "/sub3/h.log", "h");
    g_fileSearch.searchMode = TRUE;
    g_fileSearch.listMode = TRUE;
    Paths found;
    for (int guard = 0; guard < 100; ++guard) {
        int r = SearchNextFile(0, "*.log", TRUE);
        if (r == -1) break;
        if (r < 0) continue;
        found.push_back(g_file.path);
        if (found.back() == "C:\\SUB2\\D.LOG") fs::remove_all(c_ + "/sub2");
    }
    EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\SUB2\\D.LOG"), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\SUB2\\INNER\\G.LOG"), 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\SUB3\\H.LOG"), 1);  // the walk went on
    EXPECT_EQ(g_fileSearch.foldersPassedOver, 1);
}
