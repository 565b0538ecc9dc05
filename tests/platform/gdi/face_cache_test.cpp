// The font measurement cache: measurements come back only while their file is unchanged, the
// file is replaced whole, a damaged cache is ignored, and fonts realised from the cache have the
// metrics of fonts measured glyph by glyph.
#include "platform/gdi/face_cache.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gdi_fixture.h"
#include "tests/common/temp_drive.h"

namespace {

using namespace plat::gdi;

class FaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.make("facecache"));
        const char *old = std::getenv("XDG_CACHE_HOME");
        hadOld = old != nullptr;
        if (old) oldValue = old;
        setenv("XDG_CACHE_HOME", dir.path().string().c_str(), 1);
        ForgetFaceCache();
        font = dir.path().string() + "/some font.pcf.gz";
        Write(font, "font bytes");
    }
    void TearDown() override {
        if (hadOld)
            setenv("XDG_CACHE_HOME", oldValue.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        ForgetFaceCache();
    }
    static void Write(const std::string &path, const std::string &bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string CacheFile() const { return dir.path().string() + "/quen/faces"; }
    // Stores a probe, saves, and forgets it, so the next lookup reads the file.
    void StoreAndReload(const FileProbe &p) {
        StoreProbe(font, 0, p);
        SaveFaceCache();
        ForgetFaceCache();
    }

    quen_test::TempFolder dir;
    std::string font;
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(FaceCacheTest, MeasurementsComeBackFromTheFileAndNothingElseIsLeft) {
    StoreAndReload({17, 14, true, 13});
    FileProbe p;
    ASSERT_TRUE(CachedProbe(font, 0, p));
    EXPECT_EQ(p.cellHeight, 17);
    EXPECT_EQ(p.charHeight, 14);
    EXPECT_TRUE(p.usable);
    EXPECT_EQ(p.ascent, 13);
    EXPECT_FALSE(CachedProbe(font, 1, p));  // another face of the file
    StoreWidths(font, 0, 14, true, false, {9, 7, true});
    SaveFaceCache();
    ForgetFaceCache();
    FontWidths w;
    ASSERT_TRUE(CachedWidths(font, 0, 14, true, false, w));
    EXPECT_EQ(w.maxWidth, 9);
    EXPECT_EQ(w.aveWidth, 7);
    EXPECT_TRUE(w.fixedPitch);
    EXPECT_FALSE(CachedWidths(font, 0, 14, false, false, w));
    EXPECT_FALSE(CachedWidths(font, 0, 15, true, false, w));
    // Only the cache file itself: the temporary file was renamed over it.
    int files = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path().string() + "/quen")) {
        ++files;
        EXPECT_EQ(e.path().filename(), "faces");
    }
    EXPECT_EQ(files, 1);
}

TEST_F(FaceCacheTest, AChangedFontFileIsMeasuredAgain) {
    StoreAndReload({17, 14, true});
    FileProbe p;
    Write(font, "other bytes, longer");  // new size
    EXPECT_FALSE(CachedProbe(font, 0, p));

    StoreAndReload({17, 14, true});
    struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};  // same size, new time
    ASSERT_EQ(utimes(font.c_str(), times), 0);
    EXPECT_FALSE(CachedProbe(font, 0, p));

    StoreAndReload({17, 14, true});
    std::filesystem::remove(font);
    EXPECT_FALSE(CachedProbe(font, 0, p));
}

TEST_F(FaceCacheTest, ADamagedCacheIsIgnoredAndRewritten) {
    StoreAndReload({17, 14, true});
    std::string good;
    {
        std::ifstream in(CacheFile());
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(good.empty());
    const std::string bad[] = {
        "",                                                      // empty
        "garbage\n" + good.substr(good.find('\n') + 1),          // wrong header
        good.substr(0, good.size() - 1),                         // last line cut off
        good + "0 probe 1 2 3 x y z 0 /f\n",                     // a line that does not parse
        good + "0 probe 1 2 3 -5 4 1 9 /f\n",                    // a negative height
        good + "0 probe 1 2 3 5 4 1 9 f\n",                      // a path that is not absolute
        good + "0 probe 1 2 3 5 4 1 /f\n",                       // a value missing
        good + "0 probe 99999999999999999999 2 3 5 4 1 9 /f\n",  // a size out of range
        good + "0 probe 1 2 3 5 4 1 9x /f\n",                    // a value with a letter
        std::string("\0\xff\x01", 3),                            // binary
    };
    for (const std::string &b : bad) {
        Write(CacheFile(), b);
        ForgetFaceCache();
        FileProbe p;
        EXPECT_FALSE(CachedProbe(font, 0, p)) << b;
    }
    // The next measurement writes a sound cache again.
    StoreAndReload({12, 10, false});
    FileProbe p;
    ASSERT_TRUE(CachedProbe(font, 0, p));
    EXPECT_EQ(p.cellHeight, 12);
    EXPECT_FALSE(p.usable);
}

TEST_F(FaceCacheTest, WithoutACacheFolderNothingIsStoredOrBroken) {
    unsetenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    std::string oldHome = home ? home : "";
    unsetenv("HOME");
    ForgetFaceCache();
    EXPECT_EQ(FaceCachePath(), "");
    StoreProbe(font, 0, {17, 14, true});
    SaveFaceCache();
    if (home) setenv("HOME", oldHome.c_str(), 1);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
}

using CachedFontTest = ScreenTest;

// Realised twice in a fresh cache: measured the first time, from the cache the second.
TEST_F(CachedFontTest, FontsFromTheCacheHaveTheMeasuredMetrics) {
    quen_test::TempFolder cache;
    ASSERT_TRUE(cache.make("facecache"));
    const char *old = std::getenv("XDG_CACHE_HOME");
    std::string oldValue = old ? old : "";
    setenv("XDG_CACHE_HOME", cache.path().string().c_str(), 1);
    struct Case {
        const char *face;
        int height, weight;
        BYTE italic;
    } cases[] = {{"Terminal", -16, FW_NORMAL, 0}, {"Helv", 13, FW_BOLD, 1},
                 {"Courier", -12, FW_NORMAL, 1},  {"Arial", -15, FW_NORMAL, 0},
                 {"Tms Rmn", 0, FW_BOLD, 0},      {"DejaVu Sans Mono", 20, FW_BOLD, 1}};
    for (const Case &c : cases) {
        TEXTMETRIC tm[2];
        int widths[2][224];
        for (int round = 0; round < 2; ++round) {
            ForgetFaceCache();
            HFONT f = CreateFont(c.height, 0, 0, 0, c.weight, c.italic, 0, 0, DEFAULT_CHARSET, 0, 0,
                                 0, 0, c.face);
            HGDIOBJ prev = SelectObject(hdc, f);
            ASSERT_TRUE(GetTextMetrics(hdc, &tm[round]));
            ASSERT_TRUE(GetCharWidth(hdc, 32, 255, widths[round]));
            SelectObject(hdc, prev);
            DeleteObject(f);
        }
        EXPECT_EQ(0, std::memcmp(&tm[0], &tm[1], sizeof tm[0])) << c.face;
        EXPECT_EQ(0, std::memcmp(widths[0], widths[1], sizeof widths[0])) << c.face;
    }
    EXPECT_TRUE(std::filesystem::exists(cache.path().string() + "/quen/faces"));
    if (old)
        setenv("XDG_CACHE_HOME", oldValue.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    ForgetFaceCache();
}

}  // namespace
