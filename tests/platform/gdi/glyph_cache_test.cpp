// The glyph sets of bitmap font files in the cache folder: a stored set reads back whole, only
// while its font file is unchanged and for its own face index and character set; a damaged file
// reads as none; without a cache folder nothing is stored.
#include "platform/gdi/glyph_cache.h"

#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/temp_drive.h"

namespace {

using namespace plat::gdi;

// Stores and reloads glyph sets in a temporary folder that XDG_CACHE_HOME points to, where the
// cache then creates quen/glyphs. SetUp also writes a small font file and fills one set of 256
// glyphs, which the tests pass to StoreGlyphSet and compare with what LoadGlyphSet returns. The
// environment is shared by the whole process, so TearDown restores the variable or removes it
// again.
class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.make("glyphs"));
        const char *old = std::getenv("XDG_CACHE_HOME");
        hadOld = old != nullptr;
        // The value is copied before setenv, which may invalidate the pointer from getenv. hadOld
        // tells an unset variable from an empty one.
        if (old) oldValue = old;
        setenv("XDG_CACHE_HOME", dir.path().string().c_str(), 1);
        font = dir.path().string() + "/font.pcf.gz";
        std::ofstream(font, std::ios::binary) << "font bytes";
        // Fields vary with b so that a lost or swapped one shows up in Same. For b = 13 the glyph
        // is 4 x 3 with left 0, index 91 and 12 bits; for b = 10 the height is 0 and bits stays
        // empty.
        for (int b = 0; b < 256; ++b) {
            RasterGlyph &g = set[size_t(b)];
            g.advance = 8;
            g.left = b % 3 - 1;
            g.bitmapTop = 12;
            g.w = b % 9;
            g.h = b % 5;
            g.index = unsigned(b) * 7;
            g.broken = b == 200;
            g.bits.assign(size_t(g.w) * g.h, 0);
            for (size_t i = 0; i < g.bits.size(); ++i) g.bits[i] = (i + b) % 3 == 0;
        }
    }
    void TearDown() override {
        if (hadOld)
            setenv("XDG_CACHE_HOME", oldValue.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }
    static bool Same(const RasterGlyphSet &a, const RasterGlyphSet &b) {
        for (size_t i = 0; i < a.size(); ++i) {
            const RasterGlyph &x = a[i], &y = b[i];
            if (x.advance != y.advance || x.left != y.left || x.bitmapTop != y.bitmapTop ||
                x.w != y.w || x.h != y.h || x.index != y.index || x.broken != y.broken ||
                x.bits != y.bits)
                return false;
        }
        return true;
    }
    std::string StoredFile() const {
        // directory_iterator throws when the folder does not exist, so a set must have been stored
        // before this is called.
        for (auto &e : std::filesystem::directory_iterator(dir.path() / "quen" / "glyphs"))
            if (e.path().extension() == ".glyphs") return e.path().string();
        return "";
    }

    quen_test::TempFolder dir;
    std::string font;
    RasterGlyphSet set;
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(GlyphCacheTest, AStoredSetComesBackOnlyForItsUnchangedFile) {
    RasterGlyphSet out;
    EXPECT_FALSE(LoadGlyphSet(font, 0, true, out));
    StoreGlyphSet(font, 0, true, set);
    ASSERT_TRUE(LoadGlyphSet(font, 0, true, out));
    EXPECT_TRUE(Same(out, set));
    EXPECT_FALSE(LoadGlyphSet(font, 0, false, out));  // the other character set
    EXPECT_FALSE(LoadGlyphSet(font, 1, true, out));   // another face of the file

    // Both times are set to a fixed moment in 2001 while the bytes and size of the font file stay
    // the same. The time alone must therefore make the stored set stale.
    struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes(font.c_str(), times), 0);
    EXPECT_FALSE(LoadGlyphSet(font, 0, true, out));  // the font file changed
    StoreGlyphSet(font, 0, true, set);
    EXPECT_TRUE(LoadGlyphSet(font, 0, true, out));
    int files = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path() / "quen" / "glyphs"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // the set of the old file went
}

TEST_F(GlyphCacheTest, ADamagedSetReadsAsNone) {
    StoreGlyphSet(font, 0, false, set);
    std::string stored = StoredFile();
    ASSERT_NE(stored, "");
    const auto size = std::filesystem::file_size(stored);
    RasterGlyphSet out;
    struct Damage {
        const char *what;
        std::uintmax_t keep;  // bytes kept
        long poke;            // offset given a huge width (-1: none)
    } cases[] = {{"cut short", size - 1, -1},
                 {"header only", 14, -1},
                 {"empty", 0, -1},
                 {"a width out of range", size, 14 + 12}};
    for (const Damage &d : cases) {
        SCOPED_TRACE(d.what);
        // Every case starts from an intact set, so damage does not add up. This also relies on a
        // new store replacing the damaged file under the same name.
        StoreGlyphSet(font, 0, false, set);
        std::filesystem::resize_file(stored, d.keep);
        if (d.poke >= 0) {
            std::fstream f(stored, std::ios::binary | std::ios::in | std::ios::out);
            f.seekp(d.poke);
            // The four bytes make 65535 in little-endian order. They go to offset 14 + 12 = 26,
            // which is 12 bytes into the first glyph after the 14-byte header.
            const char big[4] = {'\xff', '\xff', 0, 0};
            f.write(big, 4);
        }
        EXPECT_FALSE(LoadGlyphSet(font, 0, false, out));
    }
    {
        StoreGlyphSet(font, 0, false, set);
        std::ofstream(stored, std::ios::binary | std::ios::app) << "x";  // a byte too many
        EXPECT_FALSE(LoadGlyphSet(font, 0, false, out));
    }
}

TEST_F(GlyphCacheTest, NothingIsStoredWithoutACacheFolder) {
    unsetenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    std::string savedHome = home ? home : "";
    // HOME has to go too, because the usual fallback for an unset XDG_CACHE_HOME is .cache under
    // it.
    unsetenv("HOME");
    StoreGlyphSet(font, 0, true, set);
    RasterGlyphSet out;
    EXPECT_FALSE(LoadGlyphSet(font, 0, true, out));
    // TearDown looks after XDG_CACHE_HOME only, so HOME is put back here. The check before it is
    // an EXPECT, which does not leave the test early.
    if (home) setenv("HOME", savedHome.c_str(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "quen"));
}

}  // namespace
