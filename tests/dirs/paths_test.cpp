// ClassifyPath over typed paths on a temporary drive: dots, drives alone, wildcard drives,
// directories, masks that match only directories, invalid drives and new names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/app_reset.h"
#include "dirs/dirs.h"
#include "platform/automation/test_harness.h"

namespace {

class ClassifyPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        std::string c = h_.driveDir('C');
        std::filesystem::create_directories(c + "/docs/inner");
        std::filesystem::create_directories(c + "/dirsonly/alpha");
        std::filesystem::create_directories(c + "/dirsonly/beta");
        std::ofstream(c + "/docs/readme.txt") << "x";
    }
    void TearDown() override { quen_test::ResetAppState(); }
    plat::test::Harness h_;
};

TEST_F(ClassifyPathTest, BitsOfTypedPaths) {
    struct {
        const char *path;
        int bits;
    } cases[] = {
        {".", PATH_DIRECTORY},
        {"..", PATH_DIRECTORY},
        {"C:", PATH_DRIVE},
        {"*:", PATH_DRIVE | PATH_WILD_DRIVE},
        {"C:\\DOCS", PATH_DIRECTORY | PATH_DRIVE},
        {"C:\\DOCS\\README.TXT", PATH_FILE | PATH_DIRECTORY | PATH_DRIVE},
        {"C:\\DOCS\\*.TXT", PATH_FILE | PATH_WILDCARDS | PATH_DIRECTORY | PATH_DRIVE},
        // A mask matching only directories is a directory with wildcards.
        {"C:\\DIRSONLY\\*", PATH_WILDCARDS | PATH_DIRECTORY | PATH_DRIVE},
        // A new name: the name part counts as a file.
        {"C:\\DOCS\\NEW.TXT", PATH_FILE | PATH_DIRECTORY | PATH_DRIVE},
        // An invalid drive gives nothing.
        {"Q:\\X.TXT", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(ClassifyPath(c.path), c.bits) << c.path;
}

}  // namespace
