// WIN.INI on first start when it cannot simply be created: a leftover temporary file of an
// earlier start, a Windows directory that refuses writes.
#include <filesystem>

#include "platform/kernel/kernel_fixture.h"
#include "platform/kernel/problems.h"

namespace {

class WinIniTest : public KernelTest {
protected:
    std::string winIni() { return windir + "/WIN.INI"; }
    std::string Device() {
        char buf[128];
        GetProfileString("windows", "device", "", buf, sizeof buf);
        return buf;
    }
};

TEST_F(WinIniTest, LeftoverTemporaryFileIsReplaced) {
    unlink(winIni().c_str());
    Write(winIni() + ".new", "[windows]\nhalf");
    Configure();
    EXPECT_TRUE(std::filesystem::is_regular_file(winIni()));
    EXPECT_EQ(Device(), "PDF,PDF,QUEN Print");
    for (auto &e : std::filesystem::directory_iterator(windir))
        EXPECT_EQ(e.path().filename().string().rfind("WIN.INI.", 0), std::string::npos) << e.path();
    EXPECT_TRUE(plat::ReportedProblems().empty());
}

// Told once, and the built-in defaults are read in place of the file.
void ExpectToldOnceWithDefaults(const std::string &winIni, const std::string &device) {
    EXPECT_FALSE(std::filesystem::exists(winIni));
    auto told = plat::ReportedProblems();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(winIni), std::string::npos) << told[0];
    EXPECT_EQ(device, "PDF,PDF,QUEN Print") << "the built-in defaults do not serve";
}

TEST_F(WinIniTest, ReadOnlyWindowsDirectoryIsToldOnceAndDefaultsServe) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    unlink(winIni().c_str());
    chmod(windir.c_str(), 0555);
    Configure();
    chmod(windir.c_str(), 0755);
    ExpectToldOnceWithDefaults(winIni(), Device());
}

// A Windows directory that cannot hold files at all (a file stands in its place): the same,
// also for root.
TEST_F(WinIniTest, UnusableWindowsDirectoryIsToldOnceAndDefaultsServe) {
    std::filesystem::remove_all(windir);
    Write(windir, "not a folder");
    Configure();
    ExpectToldOnceWithDefaults(winIni(), Device());
    unlink(windir.c_str());
    mkdir(windir.c_str(), 0755);
}

}  // namespace
