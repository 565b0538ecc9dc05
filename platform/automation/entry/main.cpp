// The process entry: reads the platform's options, sets up the kernel and a backend, runs the
// automation script if one is given and calls the program's WinMain.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/automation/driver.h"
#include "platform/automation/entry/usage.h"
#include "platform/host/backend.h"
#include "platform/kernel/platform_config.h"
#include "platform/services/services.h"
#include "platform/services/single_instance.h"
#include "windows.h"

namespace {

// A mistake on the command line: what was wrong, then the usage, on stderr, status 2.
int Usage(const char *msg) {
    fprintf(stderr, "quen: %s\n%s", msg, plat::UsageText().c_str());
    return 2;
}

// A host path (absolute, or relative to the caller's working directory) becomes its DOS path
// on the drive mapping the longest prefix of it. A name that does not exist keeps its missing
// part as written under the DOS path of its deepest existing folder, so that Open reports it
// on the right drive. A DOS path, a mask or a plain name that is no host file passes as it is.
std::string ProgramArgument(const std::string &arg) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (arg.empty() || (arg.size() >= 2 && arg[1] == ':')) return arg;  // already a DOS path
    bool hostLike = arg.find('/') != std::string::npos;
    if (!hostLike && !fs::exists(fs::symlink_status(arg, ec))) return arg;
    fs::path p = fs::absolute(arg, ec);
    if (ec) return arg;
    p = p.lexically_normal();
    std::string missing;  // the trailing components that name nothing, "\"-separated
    char dos[512];
    for (;;) {
        if (fs::exists(fs::symlink_status(p, ec)) &&
            HostToDosPath(p.string().c_str(), dos, sizeof dos)) {
            std::string out = dos;
            if (!missing.empty() && out.back() != '\\') out += '\\';
            return out + missing;
        }
        if (!p.has_relative_path()) return arg;
        std::string name = p.filename().string();
        if (!name.empty()) missing = missing.empty() ? name : name + "\\" + missing;
        p = p.parent_path();
    }
}

}  // namespace

int main(int argc, char **argv) {
    plat::PlatformConfig cfg;
    plat::StartOptions start;
    start.headless = false;
    std::string script;
    bool haveScript = false;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char *name) -> const char * {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        if (a == "--help") {
            fputs(plat::UsageText().c_str(), stdout);
            return 0;
        } else if (a == "--version") {
            plat::PrintVersion(stdout);
            return 0;
        } else if (a == "--headless") {
            start.headless = true;
        } else if (a == "--script") {
            const char *v = value("--script");
            if (!v) return Usage("--script needs a file name or -");
            script = v;
            haveScript = true;
        } else if (a == "--screen") {
            const char *v = value("--screen");
            int w = 0, h = 0;
            if (!v || sscanf(v, "%dx%d", &w, &h) != 2 || w < 320 || h < 200 || w > 8192 || h > 8192)
                return Usage("--screen needs WIDTHxHEIGHT (at least 320x200)");
            start.width = w;
            start.height = h;
            start.hostFrame = false;  // a fixed screen, also on a desktop
        } else if (a == "--scale") {
            const char *v = value("--scale");
            int n = 0;
            char extra = 0;
            if (!v || sscanf(v, "%d%c", &n, &extra) != 1 || n < 1 || n > 8)
                return Usage("--scale needs a whole number from 1 to 8");
            start.scale = n;
        } else if (a == "--drive") {
            const char *v = value("--drive");
            if (!v || strlen(v) < 3 || v[1] != '=' || !isalpha((unsigned char)v[0]))
                return Usage("--drive needs X=HOSTDIR");
            plat::DriveMapping m;
            m.letter = (char)toupper((unsigned char)v[0]);
            m.hostDir = v + 2;
            cfg.drives.push_back(m);
        } else if (a == "--windir") {
            const char *v = value("--windir");
            if (!v) return Usage("--windir needs a folder");
            cfg.windowsDir = v;
        } else if (a == "--") {
            ++i;
            break;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            return Usage(("unknown option " + a).c_str());
        } else {
            break;
        }
    }
    {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) cfg.programDir = exe.parent_path().string();
    }
    // Test option: a ceiling on global memory, so that running out of it can be shown.
    if (const char *limit = getenv("QUEN_GLOBAL_MEMORY_LIMIT"))
        cfg.globalMemoryLimit = strtoull(limit, nullptr, 10);
    plat::ConfigureKernel(cfg);

    std::string cmdLine;
    for (; i < argc; ++i) {
        if (!cmdLine.empty()) cmdLine += ' ';
        cmdLine += ProgramArgument(argv[i]);
    }

    // A second start only hands its command line to the running copy: it shows no window.
    if (plat::ConnectRunningInstance()) start.headless = true;
    if (!plat::StartPlatform(start)) {
        fprintf(stderr, "quen: no display; run with --headless to work without one\n");
        return 1;
    }
    std::ifstream file;
    if (haveScript) {
        if (script == "-") {
            plat::StartScript(&std::cin);
        } else {
            file.open(script);
            if (!file) {
                fprintf(stderr, "quen: cannot read script %s\n", script.c_str());
                return 2;
            }
            plat::StartScript(&file);
        }
    }
    // What the platform could not do at start (WIN.INI not created) shows now, once.
    if (!plat::AttachRunningInstance()) plat::InstallProblemBoxes();
    std::string buf = cmdLine;
    int rc =
        WinMain(GetCurrentInstance(), plat::AttachRunningInstance(), buf.data(), SW_SHOWNORMAL);
    fflush(stdout);
    // A second start whose command line the running copy did not take has failed.
    if (plat::InstanceHandOverFailed()) rc = 1;
    plat::StopInstanceService();
    plat::StopPlatform();
    return rc;
}
