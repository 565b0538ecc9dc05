// Shared set-up for the shell tests: a fresh platform kernel with a temporary Windows directory
// (where QUEN.INI lives) and the application's state reset, and helpers to write and read QUEN.INI.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/settings.h"
#include "common/app_reset.h"
#include "common/temp_drive.h"
#include "platform/kernel/platform_config.h"
#include "viewer/font_lists.h"

namespace fs = std::filesystem;

// The QUEN.INI of a Windows directory, whatever case the platform gave its name.
inline fs::path IniPath(const fs::path &windir) {
    if (fs::exists(windir)) {
        for (const auto &e : fs::directory_iterator(windir)) {
            std::string n = e.path().filename().string();
            for (char &c : n) c = (char)std::toupper((unsigned char)c);
            if (n == "QUEN.INI") return e.path();
        }
    }
    return windir / "QUEN.INI";
}

inline std::string ReadFileText(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFileText(const fs::path &p, const std::string &text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A kernel of its own with an empty Windows directory; nothing else of the platform runs.
class KernelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.make("shell"));
        root_ = folder_.path();
        windir_ = root_ / "windows";
        fs::create_directories(windir_);
        fs::create_directories(root_ / "c");
        plat::PlatformConfig cfg;
        cfg.windowsDir = windir_.string();
        cfg.programDir = (root_ / "c").string();
        cfg.defaultDrives = false;
        cfg.drives.push_back({'C', (root_ / "c").string(), plat::kDriveFixed});
        plat::ConfigureKernel(cfg);
        quen_test::ResetAppState();
    }
    void TearDown() override {
        quen_test::ResetAppState();
        plat::ResetKernelForTests();
        folder_.remove();
    }
    void WriteIni(const std::string &text) { WriteFileText(windir_ / "QUEN.INI", text); }
    std::string IniText() { return ReadFileText(IniPath(windir_)); }
    std::string Profile(const char *section, const char *key) {
        char buf[200];
        GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, QUEN_INI);
        return buf;
    }

    quen_test::TempFolder folder_;
    fs::path root_;
    fs::path windir_;
};
