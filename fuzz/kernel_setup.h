// The kernel of a fuzz target configured once on a private temporary tree: a Windows directory,
// a program directory and C:, with no default drives; the tree goes at exit.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_util.h"
#include "platform/kernel/platform_config.h"

namespace fuzz {

// Returns the Windows directory (host path), where QUEN.INI and WIN.INI are read.
inline std::string ConfigureTempKernel(const char *tag) {
    static std::string s_root;
    s_root = MakeTempDir(tag);
    std::string windir = s_root + "/win";
    mkdir(windir.c_str(), 0755);
    mkdir((s_root + "/c").c_str(), 0755);
    plat::PlatformConfig cfg;
    cfg.windowsDir = windir;
    cfg.programDir = s_root + "/prog";
    mkdir(cfg.programDir.c_str(), 0755);
    cfg.defaultDrives = false;
    cfg.drives = {{'C', s_root + "/c", plat::kDriveFixed}};
    plat::ConfigureKernel(cfg);
    std::atexit([] { RemoveTree(s_root); });
    return windir;
}

}  // namespace fuzz
