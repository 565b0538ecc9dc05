// The platform's start-up configuration (Windows directory, program directory, drive mappings,
// test options) and the kernel's hooks for the layers above it: built-in modules, the fatal
// exit and the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win/types.h"

namespace plat {

// One drive letter mapped to a host folder. kind: 0 = decide from the mount (fixed unless the
// folder lies on a removable, optical, network or tmpfs mount), DRIVE_REMOVABLE (2),
// DRIVE_FIXED (3), DRIVE_REMOTE (4), 5 = RAM disk, 6 = CD-ROM.
struct DriveMapping {
    char letter = 'C';
    std::string hostDir;
    int kind = 0;
};

enum DriveKind {
    kDriveAuto = 0,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveRamDisk = 5,
    kDriveCdrom = 6
};

struct PlatformConfig {
    // Host folder of the Windows directory (QUEN.INI, WIN.INI, QUENPLAT.INI). Empty means
    // $XDG_CONFIG_HOME/quen (or ~/.config/quen).
    std::string windowsDir;
    // Host install folder of the program (help file); seen as C:\QUEN.
    std::string programDir;
    std::string programName = "QUEN.EXE";
    // --drive X=DIR mappings; each replaces a default drive of the same letter.
    std::vector<DriveMapping> drives;
    // FALSE: only the drives above (and the [Drives] section) exist; no C: = $HOME, no mounts.
    bool defaultDrives = true;
    // Test option: every unlocked moveable block moves at its next lock.
    bool moveOnLock = false;
    // Test option: global memory allocations fail beyond this many live bytes (0: no limit);
    // QUEN_GLOBAL_MEMORY_LIMIT in the environment sets it for a whole run.
    uint64_t globalMemoryLimit = 0;
    // Built-in modules to treat as absent, e.g. "CommDlg.DLL".
    std::vector<std::string> absentModules;
};

// Sets up the kernel and the DOS layer from cfg (drive table, overlays, WIN.INI on first start).
void ConfigureKernel(const PlatformConfig &cfg);
const PlatformConfig &Config();
// Drops every block, heap, open file, search, module registration and drive; back to defaults.
void ResetKernelForTests();

// Built-in modules: LoadLibrary finds them by name without case, taking ".DLL" and ".drv" as
// the same; unknown or absent modules give 2 (file not found).
void RegisterBuiltinModule(const std::string &name, std::map<std::string, FARPROC> entries);

// Called by FatalAppExit with the text before the process ends (status 3).
void SetFatalExitHook(std::function<void(const char *)> hook);

// The platform clock behind GetTickCount (milliseconds). The headless backend installs a
// virtual one; nullptr restores the monotonic host clock.
void SetClockSource(std::function<DWORD()> clock);

}  // namespace plat
