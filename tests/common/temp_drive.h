// Temporary drives for tests: a fresh folder under /tmp holding the Windows directory and one
// folder per drive, a kernel configured with only those (never the user's home or settings),
// and files written onto a drive by their DOS names. Everything is removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/platform_config.h"

namespace quen_test {

class TempDrives {
public:
    // Makes /tmp/quen-<tag>-XXXXXX with its "win" folder; a test calls it from SetUp inside
    // ASSERT_TRUE.
    bool make(const char *tag) {
        std::string tmpl = std::string("/tmp/quen-") + tag + "-XXXXXX";
        if (!mkdtemp(tmpl.data())) return false;
        root = tmpl;
        std::filesystem::create_directories(root / "win");
        config = plat::PlatformConfig{};
        config.windowsDir = (root / "win").string();
        config.defaultDrives = false;
        return true;
    }
    // Adds a drive whose folder is named after its letter; returns the folder.
    std::filesystem::path add(char letter, int kind) {
        std::filesystem::path dir = folder(letter);
        std::filesystem::create_directories(dir);
        config.drives.push_back({letter, dir.string(), kind});
        return dir;
    }
    void configure() const { plat::ConfigureKernel(config); }
    // The folder of drive `letter` (as add made it).
    std::filesystem::path folder(char letter) const { return root / std::string(1, letter); }
    // Writes a file onto the drive; returns its DOS path ("D:\NAME").
    std::string write(char letter, const std::string &name, const std::string &bytes) const {
        std::ofstream(folder(letter) / name, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
        return std::string(1, letter) + ":\\" + name;
    }
    // Resets the kernel and removes the folders.
    void remove() {
        plat::ResetKernelForTests();
        if (!root.empty()) std::filesystem::remove_all(root);
        root.clear();
    }

    std::filesystem::path root;
    plat::PlatformConfig config;
};

// One fixed drive D: on a fresh temporary folder, the kernel configured with it.
class TempDriveTest : public ::testing::Test {
protected:
    explicit TempDriveTest(const char *tag) : tag_(tag) {}
    void SetUp() override {
        ASSERT_TRUE(drives_.make(tag_));
        drives_.add('D', plat::kDriveFixed);
        drives_.configure();
    }
    void TearDown() override { drives_.remove(); }

    TempDrives drives_;

private:
    const char *tag_;
};

}  // namespace quen_test
