// A test fixture: fresh temporary folders for drive C:, D: and the Windows directory, and a
// kernel configured with only those (never the user's home or settings).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/temp_drive.h"
#include "platform/kernel/platform_config.h"
#include "platform/kernel/profile.h"
#include "windows.h"

// Gives each test a kernel that sees only folders made for that test. SetUp makes the folders and
// calls Configure, which resets the kernel, fills a PlatformConfig, lets Customize change it and
// applies it. Tests then work through DOS paths on C: and D:, or on the host side through Write
// and Read.
class KernelTest : public ::testing::Test {
protected:
    std::string root, cdir, ddir, windir;

    void SetUp() override {
        ASSERT_TRUE(folder_.make("kernel"));
        root = folder_.str();
        cdir = root + "/c";
        ddir = root + "/d";
        windir = root + "/win";
        mkdir(cdir.c_str(), 0755);
        mkdir(ddir.c_str(), 0755);
        mkdir(windir.c_str(), 0755);
        Configure();
    }
    void Configure(bool moveOnLock = false) {
        // The reset comes first because a test may call Configure again, for example to turn on
        // moveOnLock.
        plat::ResetKernelForTests();
        plat::PlatformConfig cfg;
        cfg.windowsDir = windir;
        cfg.programDir = root + "/prog";
        mkdir(cfg.programDir.c_str(), 0755);
        cfg.defaultDrives = false;
        cfg.moveOnLock = moveOnLock;
        cfg.drives = {{'C', cdir, 0}, {'D', ddir, plat::kDriveFixed}};
        // Called after the defaults are set and before they are applied, so an override has the
        // last word.
        Customize(cfg);
        plat::ConfigureKernel(cfg);
    }
    virtual void Customize(plat::PlatformConfig &) {}
    void TearDown() override {
        plat::ResetKernelForTests();
        folder_.remove();
    }
    void Write(const std::string &path, const std::string &text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    quen_test::TempFolder folder_;
};
