// The kernel's configuration and process-wide services: start-up from the platform
// configuration, built-in modules, instance and module names, the version, the error mode,
// the clock and the fatal exit.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/kernel/drive_table.h"
#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/memory_internal.h"
#include "platform/kernel/platform_config.h"
#include "platform/kernel/problems.h"
#include "platform/kernel/profile.h"
#include "win/dos.h"
#include "win/kernel.h"

namespace plat {
namespace {

// Keeps the kernel's settings, built-in modules, fatal-exit hook and clock in one state object
// reached through K(). ConfigureKernel fills in the settings and passes them on to the memory,
// drive and WIN.INI code, and the API functions below read them back. Modules live in a vector
// whose positions double as handles, so registration only appends or updates in place, and
// ResetKernelForTests alone empties it.
struct Module {
    std::string name;  // as registered
    std::map<std::string, FARPROC> entries;
    // Raised by LoadLibrary and lowered by FreeLibrary; at zero the module stays registered and
    // its handle still works.
    int refs = 0;
};

struct KernelState {
    PlatformConfig config;
    bool configured = false;
    std::vector<Module> modules;  // handle = kFirstModule + index * 2
    UINT errorMode = 0;
    std::function<void(const char *)> fatalHook;
    std::function<DWORD()> clock;
};
KernelState &K() {
    static KernelState k;
    return k;
}

// Lies below kFirstModule, so GetModuleFileName answers with the program's own path for it; global
// memory handles start higher, at 0x1000.
constexpr HINSTANCE kProgramInstance = 0x0400;
constexpr WORD kFirstModule = 0x0500;

// The module's base name without folder and extension, upper case: "PDF.drv" -> "PDF".
std::string ModuleKey(const std::string &name) {
    std::string s = name;
    size_t cut = s.find_last_of("\\/:");
    if (cut != std::string::npos) s = s.substr(cut + 1);
    // The folder is already gone, so a dot in a folder name is not taken for the extension:
    // "C:\A.B\PDF" gives "PDF".
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) s = s.substr(0, dot);
    return dos::UpperAscii(s);
}

bool Absent(const std::string &key) {
    for (const auto &a : K().config.absentModules)
        if (ModuleKey(a) == key) return true;
    return false;
}

std::string DefaultWindowsDir() {
    const char *xdg = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME decides instead.
    if (xdg && *xdg == '/') return std::string(xdg) + "/quen";
    const char *home = getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/quen";
}

void MakeDirs(const std::string &path) {
    std::string cur;
    // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b". Results are ignored
    // because mkdir also fails for folders that already exist.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            cur = path.substr(0, i);
            mkdir(cur.c_str(), 0700);
        }
    }
}

int CopyOut(const std::string &s, char *out, int size) {
    if (!out || size <= 0) return 0;
    // Leaves room for the NUL, which the returned count excludes: "C:\WINDOWS" with size 4 stores
    // "C:\" and returns 3.
    int n = (int)std::min<size_t>(s.size(), (size_t)size - 1);
    std::memcpy(out, s.data(), (size_t)n);
    out[n] = 0;
    return n;
}

}  // namespace

void ConfigureKernel(const PlatformConfig &cfg) {
    KernelState &k = K();
    k.config = cfg;
    if (k.config.windowsDir.empty()) k.config.windowsDir = DefaultWindowsDir();
    if (k.config.programName.empty()) k.config.programName = "QUEN.EXE";
    // The folder must exist before EnsureWinIni runs on it below.
    MakeDirs(k.config.windowsDir);
    SetMoveOnLock(cfg.moveOnLock);
    SetGlobalMemoryLimit(cfg.globalMemoryLimit);
    dos::SetupDrives(k.config);
    EnsureWinIni(k.config.windowsDir);
    k.configured = true;
}

const PlatformConfig &Config() { return K().config; }

namespace {
std::vector<void (*)()> &ResetHooks() {
    // A local static, because hooks may be added while other files' statics are still being
    // initialised.
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

bool AddKernelResetHook(void (*reset)()) {
    ResetHooks().push_back(reset);
    return true;
}

void ResetKernelForTests() {
    ResetGlobalMemory();
    ResetLocalHeaps();
    ResetFiles();
    // The hooks themselves stay registered, since a static initialiser adds its hook only once per
    // process.
    for (auto reset : ResetHooks()) reset();
    dos::ResetDrives();
    ProfileFlushCache();
    ResetProblems();
    KernelState &k = K();
    k.config = PlatformConfig{};
    k.configured = false;
    k.modules.clear();
    k.errorMode = 0;
    k.fatalHook = nullptr;
    k.clock = nullptr;
    DosSetExtendedError(0);
}

void RegisterBuiltinModule(const std::string &name, std::map<std::string, FARPROC> entries) {
    std::string key = ModuleKey(name);
    for (auto &m : K().modules)
        if (ModuleKey(m.name) == key) {
            // Replacing only the entries keeps the module's index, and so its handle and reference
            // count, valid for callers that already loaded it.
            m.entries = std::move(entries);
            return;
        }
    K().modules.push_back({name, std::move(entries), 0});
}

void SetFatalExitHook(std::function<void(const char *)> hook) { K().fatalHook = std::move(hook); }
void SetClockSource(std::function<DWORD()> clock) { K().clock = std::move(clock); }

}  // namespace plat

using namespace plat;

HINSTANCE GetCurrentInstance() { return kProgramInstance; }

int GetModuleFileName(HINSTANCE inst, LPSTR out, int size) {
    WORD i = (WORD)(inst - kFirstModule) / 2;
    // Handle 0x0502 is index 1; odd or unknown values fall through to the program's path.
    if (inst >= kFirstModule && (inst - kFirstModule) % 2 == 0 && i < K().modules.size())
        return CopyOut("C:\\WINDOWS\\SYSTEM\\" + dos::UpperAscii(K().modules[i].name), out, size);
    std::string name = K().config.programName.empty() ? "QUEN.EXE" : K().config.programName;
    return CopyOut("C:\\QUEN\\" + dos::UpperAscii(name), out, size);
}

HINSTANCE LoadLibrary(LPCSTR name) {
    if (!name) return 2;
    std::string key = ModuleKey(name);
    if (Absent(key)) return 2;
    auto &mods = K().modules;
    for (size_t i = 0; i < mods.size(); ++i)
        if (ModuleKey(mods[i].name) == key) {
            ++mods[i].refs;
            return (HINSTANCE)(kFirstModule + i * 2);
        }
    return 2;
}

void FreeLibrary(HINSTANCE lib) {
    size_t i = (size_t)(lib - kFirstModule) / 2;
    if (lib >= kFirstModule && i < K().modules.size() && K().modules[i].refs > 0)
        --K().modules[i].refs;
}

FARPROC GetProcAddress(HINSTANCE lib, LPCSTR name) {
    size_t i = (size_t)(lib - kFirstModule) / 2;
    // An ordinal passed in place of a name is no readable string, so it must be refused before the
    // comparison below.
    if (lib < kFirstModule || i >= K().modules.size() || !name || IS_INTRESOURCE(name))
        return nullptr;
    for (const auto &e : K().modules[i].entries)
        if (lstrcmpi(e.first.c_str(), name) == 0) return e.second;
    return nullptr;
}

// The low byte of each Windows version word is the major number, so 0x0A03 reads as 3.10.
DWORD GetVersion() { return MAKELONG(0x0A03, 0x0500); }

UINT SetErrorMode(UINT mode) {
    UINT prev = K().errorMode;
    K().errorMode = mode;
    return prev;
}

// No thunk is needed here, so the procedure serves as its own instance and there is nothing to
// free.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}

void FatalAppExit(UINT, LPCSTR text) {
    const char *t = text ? text : "";
    // The process ends even when the hook returns.
    if (K().fatalHook) K().fatalHook(t);
    std::fprintf(stderr, "%s\n", t);
    // _exit does not flush stdio buffers, so pending output would be lost without this.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(3);
}

void FatalExit(int code) {
    // The code is only printed; the exit status is 3 whatever it is.
    std::fprintf(stderr, "FatalExit code %d\n", code);
    std::fflush(stderr);
    _exit(3);
}

DWORD GetTickCount() {
    if (K().clock) return K().clock();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before multiplying; the cast then wraps the count to 0 after about 49.7 days.
    return (DWORD)((uint64_t)ts.tv_sec * 1000 + (uint64_t)ts.tv_nsec / 1000000);
}
DWORD GetCurrentTime() { return GetTickCount(); }
void Yield() {}

UINT GetWindowsDirectory(LPSTR out, UINT size) {
    return (UINT)CopyOut("C:\\WINDOWS", out, (int)size);
}
UINT GetSystemDirectory(LPSTR out, UINT size) {
    return (UINT)CopyOut("C:\\WINDOWS\\SYSTEM", out, (int)size);
}
