// The temporary folders of all tests: TempFolder, a fresh folder under /tmp removed with all it
// holds (even read-only parts) when it goes; and temporary drives, a TempFolder holding the
// Windows directory and one folder per drive, a kernel configured with only those (never the
// user's home or settings), and files written onto a drive by their DOS names.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/kernel/platform_config.h"

namespace quen_test {

// A fresh folder /tmp/quen-<tag>-XXXXXX, removed by remove() or at the end of its life.
class TempFolder {
public:
    TempFolder() = default;
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder() { remove(); }

    // Makes the folder (removing one made before); false when it cannot be made.
    bool make(const char *tag) {
        remove();
        std::string tmpl = std::string("/tmp/quen-") + tag + "-XXXXXX";
        if (!mkdtemp(tmpl.data())) return false;
        path_ = tmpl;
        return true;
    }
    // Removes the folder and everything in it; tests may have left parts without permissions.
    void remove() {
        if (path_.empty()) return;
        std::error_code ec;
        namespace fs = std::filesystem;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path_, ec);
        path_.clear();
    }
    const std::filesystem::path &path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

class TempDrives {
public:
    // Makes /tmp/quen-<tag>-XXXXXX with its "win" folder; a test calls it from SetUp inside
    // ASSERT_TRUE.
    bool make(const char *tag) {
        if (!folder_.make(tag)) return false;
        root = folder_.path();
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
        std::ofstream(folder(letter) / name, std::ios::binary)
            .write(bytes.data(), (std::streamsize)bytes.size());
        return std::string(1, letter) + ":\\" + name;
    }
    // Resets the kernel and removes the folders.
    void remove() {
        plat::ResetKernelForTests();
        folder_.remove();
        root.clear();
    }

    std::filesystem::path root;
    plat::PlatformConfig config;

private:
    TempFolder folder_;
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
