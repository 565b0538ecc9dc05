// Listings: the enumerator's masks and figures, ReadDirectory's messages and limits, the four
// orders, SortEntries on the shapes directories come in, and GroupDigits.
#include "dirs/dir_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "dir_fixture.h"

namespace {

using quen_test::DirFixture;

// ReadDirectory takes its path, mask and record from the global g_dir, so SetUp points g_dir at a
// record owned by the test, and List fills in path and mask before each reading. Tests then check
// the list's texts, result_, the totals in data_ and the recorded boxes.
class ListingTest : public DirFixture {
protected:
    // A bare list box standing in for a window's file list, and a record for the figures.
    void SetUp() override {
        DirFixture::SetUp();
        // No LBS_SORT here, so the order of the items is the order ReadDirectory put them in, not
        // one made by the control.
        list_ = CreateWindow("listbox", "", WS_VISIBLE | LBS_MULTICOLUMN | LBS_EXTENDEDSEL, 0, 0,
                             400, 300, g_app.frame, 0, 0, nullptr);
        g_dir.data = &data_;
        data_.sortKind = SortName;
    }
    void TearDown() override {
        // Cleared before the base closes the frame, as g_dir is global and the record belongs to
        // this test alone.
        g_dir.data = nullptr;
        DirFixture::TearDown();
    }
    std::vector<std::string> List(const char *dir, const char *filespec) {
        // ReadDirectory may rewrite g_dir.path, for example to the parent of a folder that is
        // gone, so the path is set anew for each listing.
        lstrcpyn(g_dir.path, dir, sizeof g_dir.path);
        lstrcpyn(g_dir.filespec, filespec, sizeof g_dir.filespec);
        result_ = ReadDirectory(list_);
        return Items(list_);
    }
    HWND list_ = 0;
    DirWinData data_;
    int result_ = -1;
};

TEST_F(ListingTest, MasksHiddenFilesAndTotals) {
    struct Case {
        const char *name;
        std::vector<std::string> files;  // under the case's own folder
        const char *filespec;
        int hidden;
        std::vector<std::string> listed;
        int64_t total;
    };
    // Each file holds the single byte Write puts in by default, so the total is the number of
    // matching files: doconly matches a.doc and b.doc but not c.c and gives 2. In hidon the hidden
    // file counts too, 1 + 1 = 2, and the listed column is not compared.
    const Case cases[] = {
        {"empty", {}, "*.*", 0, {}, 0},
        {"doconly", {"a.doc", "b.doc", "c.c"}, "*.txt;*.doc", 0, {"a.doc", "b.doc"}, 2},
        {"neither", {"c.c", "d.h"}, "*.txt;*.doc", 0, {}, 0},
        {"read",
         {"readme", "unread.txt", "other.txt", "reader.c"},
         "*read*",
         0,
         {"reader.c", "readme", "unread.txt"},
         3},
        {"hidoff", {".secret", "plain"}, "*.*", 0, {"plain"}, 1},
        {"hidon", {".secret", "plain"}, "*.*", 1, {"plain"}, 2},
    };
    for (const Case &c : cases) {
        Mkdir(c.name);
        for (const std::string &f : c.files) Write(std::string(c.name) + "/" + f);
        g_settings.HiddenFiles = (INT16)c.hidden;
        boxes_.clear();
        std::vector<std::string> got = List((std::string("D:\\") + c.name).c_str(), c.filespec);
        if (c.hidden) {
            // The hidden file is there, in capitals, under its alias.
            ASSERT_EQ(got.size(), 2u) << c.name;
            EXPECT_EQ(got[0], "plain");
            std::string h = got[1];
            EXPECT_FALSE(h.empty()) << c.name;
            EXPECT_TRUE(std::none_of(h.begin(), h.end(), [](char ch) {
                return ch >= 'a' && ch <= 'z';
            })) << h;
        } else {
            EXPECT_EQ(got, c.listed) << c.name;
        }
        EXPECT_EQ(result_, 1) << c.name;
        EXPECT_EQ(data_.totalBytes, c.total) << c.name;
        EXPECT_TRUE(boxes_.empty()) << c.name << ": " << (boxes_.empty() ? "" : boxes_[0].text);
        EXPECT_GT(data_.driveBytes, 0) << c.name;
    }
}

TEST_F(ListingTest, ThreeHundredFilesAllListedInOrder) {
    Mkdir("many");
    // Made from the highest number down, so the order of creation cannot pass for a sorted list;
    // three digits with leading zeros make text order equal number order.
    for (int i = 299; i >= 0; --i) {
        char n[16];
        snprintf(n, sizeof n, "f%03d.txt", i);
        Write(std::string("many/") + n);
    }
    std::vector<std::string> got = List("D:\\many", "*.*");
    ASSERT_EQ(got.size(), 300u);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_EQ(got[0], "f000.txt");
}

TEST_F(ListingTest, FortyThousandFilesArePartial) {
    std::filesystem::path dir = std::filesystem::path(d_) / "huge";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 40000; ++i) {
        char n[16];
        snprintf(n, sizeof n, "%05d.f", i);
        FILE *f = fopen((dir / n).c_str(), "w");
        ASSERT_TRUE(f);
        fclose(f);
    }
    std::vector<std::string> got = List("D:\\huge", "*.*");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Partial List");
    EXPECT_EQ(boxes_[0].text, "List memory full.\nNot all files are shown.");
    // The limit leaves 40000 - 32767 = 7233 files out. Those kept are the lowest names, 00000.f to
    // 32766.f, and not whichever entries the folder happens to hand out first.
    ASSERT_EQ(got.size(), 32767u);
    EXPECT_EQ(got.front(), "00000.f");
    EXPECT_EQ(got.back(), "32766.f");
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
}

TEST_F(ListingTest, VanishedFolderListsItsParentWithoutAMessage) {
    Write("keep/a.txt");
    std::vector<std::string> got = List("D:\\keep\\gone", "*.*");
    EXPECT_EQ(got, std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(boxes_.empty());
    EXPECT_STREQ(g_dir.path, "D:\\keep\\");
}

TEST_F(ListingTest, EmptyRootIsNoError) {
    std::vector<std::string> got = List("D:\\", "*.zzz");
    EXPECT_TRUE(got.empty());
    // A root has no parent to fall back to, so a mask without matches must end as an empty success
    // rather than as an error.
    EXPECT_EQ(result_, 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ListingTest, UnreadableFolderRetriesOnceThenTellsWhy) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    Write("locked/a.txt");
    std::filesystem::path p = std::filesystem::path(d_) / "locked";
    chmod(p.c_str(), 0);
    std::vector<std::string> got = List("D:\\locked", "*.*");
    // Permissions come back before the first check, so a failing assertion cannot leave the folder
    // locked.
    chmod(p.c_str(), 0755);
    EXPECT_TRUE(got.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(result_, 0);
}

TEST_F(ListingTest, EnumeratorGivesTrueSizesTimesAndLinks) {
    std::filesystem::path dir = std::filesystem::path(d_) / "fig";
    std::filesystem::create_directories(dir / "sub");
    {
        FILE *f = fopen((dir / "big.bin").c_str(), "w");
        ASSERT_TRUE(f);
        fclose(f);
    }
    // 5 << 30 is 5,368,709,120 bytes; cut to 32 bits it would read 1,073,741,824, so a size
    // narrowed on the way is caught.
    ASSERT_EQ(truncate((dir / "big.bin").c_str(), 5LL << 30), 0);  // sparse, over 4 GB
    std::filesystem::create_directory_symlink(dir / "sub", dir / "lnk");
    struct stat st;
    ASSERT_EQ(stat((dir / "big.bin").c_str(), &st), 0);
    // The same figures whether DOS matches the name or the pattern does (its find reads the
    // status of the matches only).
    for (const char *spec : {"D:\\fig\\*.*", "D:\\fig\\*b*"}) {
        SCOPED_TRACE(spec);
        // The pattern *b* matches big.bin and sub but not lnk, hence the link is expected only
        // with *.*.
        const bool all = !strcmp(spec, "D:\\fig\\*.*");
        EntrySearch s;
        char name[kShownNameSize];
        bool sawBig = false, sawLink = false, sawSub = false;
        // The third argument is 1 to start a search and 0 to go on with the one held in s. The
        // result is 0 at the end, 1 for big.bin and 2 for the link, whose name comes in square
        // brackets.
        for (int r = FindNextEntry(spec, name, 1, _A_SUBDIR, &s); r;
             r = FindNextEntry(spec, name, 0, _A_SUBDIR, &s)) {
            if (!strcmp(name, "big.bin")) {
                sawBig = true;
                EXPECT_EQ(r, 1);
                EXPECT_EQ(s.entry.size, 5LL << 30);
                EXPECT_EQ(s.entry.mtime, (int64_t)st.st_mtime);
                EXPECT_NE(s.entry.date, 0);
                EXPECT_EQ(s.entry.attrib & _A_ARCH, (unsigned)_A_ARCH);
                EXPECT_TRUE(s.entry.isRegular);
                EXPECT_FALSE(s.entry.isDirLink);
            } else if (!strcmp(name, "[lnk]")) {
                sawLink = true;
                EXPECT_EQ(r, 2);
                EXPECT_TRUE(s.entry.isDirLink);
            } else if (!strcmp(name, "[sub]")) {
                sawSub = true;
                EXPECT_FALSE(s.entry.isDirLink);
                EXPECT_FALSE(s.entry.isRegular);
            }
        }
        EXPECT_TRUE(sawBig && sawSub);
        EXPECT_EQ(sawLink, all);
        EXPECT_EQ(s.totalBytes, 5LL << 30);
    }
}

// A caller that needs names only gets the same names and kinds from a pattern's find, with
// no figures (the matches' status is not read) and the hidden and system rules kept.
TEST_F(ListingTest, NamesOnlyGivesTheSameNamesAndKinds) {
    std::filesystem::path dir = std::filesystem::path(d_) / "names";
    std::filesystem::create_directories(dir / "b.dir");
    for (const char *n : {"a.log", "b.log", ".h.log", "c.txt"}) {
        FILE *f = fopen((dir / n).c_str(), "w");
        ASSERT_TRUE(f);
        fputs("text", f);
        fclose(f);
    }
    // A named pipe is neither a regular file nor a directory; it turns up only in the second
    // round, which asks for hidden and system entries.
    ASSERT_EQ(mkfifo((dir / "p.log").c_str(), 0600), 0);
    for (unsigned attributes :
         {(unsigned)_A_RDONLY, (unsigned)(_A_RDONLY | _A_HIDDEN | _A_SYSTEM)}) {
        SCOPED_TRACE(attributes);
        // Runs one whole search and returns its names sorted, with the kind added to the text so
        // that one comparison covers both. namesOnly is set before the first call, and the byte
        // total is handed back through the pointer.
        auto names = [&](bool namesOnly, int64_t *bytes) {
            EntrySearch s;
            s.namesOnly = namesOnly;
            std::vector<std::string> out;
            char name[kShownNameSize];
            for (int r = FindNextEntry("D:\\names\\*log*", name, 1, attributes, &s); r;
                 r = FindNextEntry("D:\\names\\*log*", name, 0, attributes, &s))
                out.push_back(std::string(name) + (s.entry.isRegular ? " regular" : ""));
            *bytes = s.totalBytes;
            std::sort(out.begin(), out.end());
            return out;
        };
        int64_t full = 0, lazy = 0;
        std::vector<std::string> want = names(false, &full);
        EXPECT_EQ(names(true, &lazy), want);
        const bool all = attributes & _A_HIDDEN;
        using Names = std::vector<std::string>;
        const Names some{"a.log regular", "b.log regular"};
        const Names every{"H~1.LOG regular", "P.LOG", "a.log regular", "b.log regular"};
        EXPECT_EQ(want, all ? every : some);  // the pipe is a system entry, never regular
        // Four bytes per file: a.log and b.log make 8, the hidden .h.log brings it to 12, and the
        // pipe adds nothing.
        EXPECT_EQ(full, all ? 12 : 8);
        EXPECT_EQ(lazy, 0);
    }
}

// ---- Orders ----------------------------------------------------------------------------------

DirEntry E(const char *name, int64_t size = 0, WORD date = 0, WORD time = 0) {
    DirEntry e{};
    strcpy(e.name, name);
    e.size = size;
    e.date = date;
    e.time = time;
    return e;
}

TEST(Comparators, Table) {
    struct Case {
        EntryCompare cmp;
        DirEntry a, b;
        int sign;
    };
    // Dates decide before times, so date 3 at time 0 comes after date 2 at 0xFFFF, and equal dates
    // and times give 0 even for different names. The last row needs 64-bit sizes: 5LL << 32 cut to
    // 32 bits is 0 and would sort before 6.
    const Case cases[] = {
        {CompareNames, E("abc"), E("abd"), -1},
        {CompareNames, E("ab"), E("abc"), -1},
        {CompareNames, E("ABC"), E("abc"), 0},
        {CompareTypes, E("zzz"), E("aaa.c"), -1},  // no extension first
        {CompareTypes, E("b.c"), E("a.h"), -1},
        {CompareTypes, E("b.c"), E("a.c"), 1},  // equal types: by name
        {CompareDates, E("a", 0, 2, 5), E("b", 0, 2, 6), -1},
        {CompareDates, E("a", 0, 3, 0), E("b", 0, 2, 0xFFFF), 1},
        {CompareDates, E("a", 0, 2, 5), E("b", 0, 2, 5), 0},
        {CompareSizes, E("a", 5), E("b", 4), 1},
        {CompareSizes, E("b", 100), E("a", 100), 1},  // size ties by name
        {CompareSizes, E("a", 5LL << 32), E("b", 6), 1},
    };
    for (const Case &c : cases) {
        int r = c.cmp(&c.a, &c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.name << " / " << c.b.name;
    }
}

// Builds n entries whose sizes follow the given shape: for n = 6, reversed gives 6 5 4 3 2 1 and
// tworuns gives 0 2 4 1 3 5, two rising halves that interleave. Any other name falls to random
// sizes below 1000, from a fixed seed so that a failure repeats.
std::vector<DirEntry> Shape(const std::string &kind, int n) {
    std::vector<DirEntry> v;
    std::mt19937 rng(7);
    for (int i = 0; i < n; ++i) {
        int key = kind == "ordered"    ? i
                  : kind == "reversed" ? n - i
                  : kind == "tworuns"  ? (i < n / 2 ? 2 * i : 2 * (i - n / 2) + 1)
                  : kind == "equal"    ? 1
                                       : (int)(rng() % 1000);
        DirEntry e{};
        snprintf(e.name, sizeof e.name, "n%d", i);
        e.size = key;
        e.date = (WORD)i;  // a payload the order must not look at
        v.push_back(e);
    }
    return v;
}

// Compares rather than subtracts, as a 64-bit difference may not fit the int result.
int BySize(const void *a, const void *b) {
    int64_t x = ((const DirEntry *)a)->size, y = ((const DirEntry *)b)->size;
    return x < y ? -1 : x > y;
}

TEST(SortEntries, ShapesSortLikeTheStandardSort) {
    for (const char *kind : {"ordered", "reversed", "tworuns", "equal", "random"}) {
        for (int n : {0, 1, 2, 17, 1000, 100000}) {
            std::vector<DirEntry> v = Shape(kind, n), want = v;
            std::stable_sort(want.begin(), want.end(),
                             [](const DirEntry &a, const DirEntry &b) { return a.size < b.size; });
            SortEntries(v.data(), v.size(), sizeof(DirEntry), BySize);
            // Only sizes are compared, so equal keys need not keep their order here; ASSERT stops
            // at the first mismatch instead of reporting up to 100000 of them.
            for (int i = 0; i < n; ++i) ASSERT_EQ(v[i].size, want[i].size) << kind << " " << n;
        }
    }
    // An ordered block (equal keys included) is not moved at all.
    for (const char *kind : {"ordered", "equal"}) {
        std::vector<DirEntry> v = Shape(kind, 500), before = v;
        SortEntries(v.data(), v.size(), sizeof(DirEntry), BySize);
        // Names and dates differ in every entry, so a byte comparison shows a swap of equal keys
        // that the sizes would hide.
        EXPECT_EQ(memcmp(v.data(), before.data(), v.size() * sizeof(DirEntry)), 0) << kind;
    }
}

TEST(GroupDigits, Table) {
    struct Case {
        const char *in, *out;
    } cases[] = {{"123", "123"},           {"1234", "1,234"},
                 {"1234567", "1,234,567"}, {"12345678901234567890", "12,345,678,901,234,567,890"},
                 {"1234  ", "1,234"},      {"", ""}};
    for (const Case &c : cases) {
        // GroupDigits works in place, so the buffer needs room for the commas: the longest case
        // has 20 digits, 6 commas and the closing null, 27 of the 40 bytes. Trailing blanks are
        // dropped, and an empty text stays empty.
        char buf[40];
        strcpy(buf, c.in);
        GroupDigits(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

}  // namespace
