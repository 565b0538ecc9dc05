// The inflated copies of compressed font files: none until stored, the stored bytes come back,
// a changed font file has no copy until stored again, which removes the old copy; without a cache
// folder nothing is stored.
#include "platform/gdi/inflated_fonts.h"

#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/face_cache.h"
#include "tests/common/temp_drive.h"

namespace {

using namespace plat::gdi;

// Runs each test against a fresh temporary folder that stands in for the user's cache, so lookups
// and stores touch nothing else. SetUp points XDG_CACHE_HOME there and writes a small font file;
// the tests then store and look up through StoreInflatedCopy and InflatedCopy, and judge the
// result by the returned path, the bytes read from it and the number of files on disk. TearDown
// puts the environment back, since it is shared by the whole process.
class InflatedFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.make("inflated"));
        const char *old = std::getenv("XDG_CACHE_HOME");
        hadOld = old != nullptr;
        // The text is copied before setenv, because the pointer from getenv may no longer be valid
        // once the variable changes.
        if (old) oldValue = old;
        setenv("XDG_CACHE_HOME", dir.path().string().c_str(), 1);
        font = dir.path().string() + "/font.pcf.gz";
        std::ofstream(font, std::ios::binary) << "compressed bytes";
    }
    void TearDown() override {
        if (hadOld)
            setenv("XDG_CACHE_HOME", oldValue.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }
    int Copies() const {
        std::string folder = dir.path().string() + "/quen/fonts";
        // directory_iterator throws on a missing folder, and the folder need not exist before the
        // first store.
        if (!std::filesystem::exists(folder)) return 0;
        int n = 0;
        for (auto &e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file();
        return n;
    }
    static std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    quen_test::TempFolder dir;
    std::string font;
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(InflatedFontsTest, ACopyComesBackOnlyWhileItsFileIsUnchanged) {
    EXPECT_EQ(InflatedCopy(font), "");
    const std::vector<unsigned char> plain = {'p', 'l', 'a', 'i', 'n'};
    StoreInflatedCopy(font, plain);
    std::string copy = InflatedCopy(font);
    ASSERT_NE(copy, "");
    EXPECT_EQ(Read(copy), "plain");
    EXPECT_EQ(InflatedCopy(dir.path().string() + "/other.pcf.gz"), "");

    // Only the file's times change here, not its bytes, so a new time stamp alone must make the
    // old copy unusable.
    struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes(font.c_str(), times), 0);
    EXPECT_EQ(InflatedCopy(font), "");  // the font file changed
    StoreInflatedCopy(font, {'n', 'e', 'w'});
    ASSERT_NE(InflatedCopy(font), "");
    EXPECT_EQ(Read(InflatedCopy(font)), "new");
    EXPECT_EQ(Copies(), 1);  // the old copy went

    std::filesystem::remove(font);
    EXPECT_EQ(InflatedCopy(font), "");
    StoreInflatedCopy(font, plain);  // nothing to name the copy after
    // The copy holding "new" is still there: neither the lookup nor the refused store removed it.
    EXPECT_EQ(Copies(), 1);
}

TEST_F(InflatedFontsTest, NoCacheFolderMeansNoCopies) {
    unsetenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    std::string oldHome = home ? home : "";
    // HOME goes too, as the usual fallback for the cache folder is .cache under it.
    unsetenv("HOME");
    StoreInflatedCopy(font, {'x'});
    EXPECT_EQ(InflatedCopy(font), "");
    if (home) setenv("HOME", oldHome.c_str(), 1);
    EXPECT_EQ(Copies(), 0);
}

}  // namespace
