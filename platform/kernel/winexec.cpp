// Program launch: WinExec runs host programs directly with an argument vector (never through
// a shell). DOS paths in the command line become host paths; Windows program names with no
// host program go through the [Programs] alias table of QUENPLAT.INI in the Windows directory.
// Also runs a helper program and collects its output (lpstat for the printer list).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/drive_table.h"
#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/profile.h"
#include "win/dos.h"
#include "win/kernel.h"

extern char **environ;

namespace plat {
namespace {

// Splits a command line at blanks; double quotes group words and are removed.
std::vector<std::string> SplitCommandLine(const std::string &s) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, have = false;
    for (char c : s) {
        if (c == '"') {
            quoted = !quoted;
            have = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return out;
}

bool LooksLikeDosPath(const std::string &a) {
    if (a.size() >= 2 && a[1] == ':' && std::isalpha((unsigned char)a[0])) return true;
    return a.find('\\') != std::string::npos;
}

// Host form of one argument: a DOS path on a mapped drive becomes its host path.
std::string HostArgument(const std::string &a) {
    if (!LooksLikeDosPath(a)) return a;
    std::string host;
    if (dos::ResolveHost(a.c_str(), host, true) == 0) return host;
    return a;
}

bool InPath(const std::string &prog) {
    if (prog.find('/') != std::string::npos) return access(prog.c_str(), X_OK) == 0;
    const char *path = getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string dir = p.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string full = dir + "/" + prog;
        struct stat st;
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string Lower(std::string s) {
    for (char &c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

// The base name of a Windows program ("C:\WINDOWS\NOTEPAD.EXE" -> "notepad.exe").
std::string ProgramKey(const std::string &prog) {
    size_t cut = prog.find_last_of("\\/:");
    return Lower(cut == std::string::npos ? prog : prog.substr(cut + 1));
}

// Words of an alias value; "%*" stands for the arguments, "%1" for the first one. Without
// either, the arguments follow the words.
std::vector<std::string> ExpandAlias(const std::string &value,
                                     const std::vector<std::string> &args) {
    std::vector<std::string> words = SplitCommandLine(value), out;
    bool used = false;
    for (const auto &w : words) {
        if (w == "%*") {
            out.insert(out.end(), args.begin(), args.end());
            used = true;
        } else if (w == "%1") {
            if (!args.empty()) out.push_back(args[0]);
            used = true;
        } else {
            out.push_back(w);
        }
    }
    if (!used) out.insert(out.end(), args.begin(), args.end());
    return out;
}

// The built-in aliases for the Windows programs the application starts.
std::vector<std::string> DefaultAlias(const std::string &key,
                                      const std::vector<std::string> &args) {
    if (key == "notepad.exe" || key == "notepad" || key == "write.exe") {
        if (!args.empty() && InPath("xdg-open")) return {"xdg-open", args[0]};
        const char *ed = getenv("VISUAL");
        if (!ed || !*ed) ed = getenv("EDITOR");
        std::vector<std::string> v;
        if (ed && *ed && InPath("x-terminal-emulator")) {
            v = {"x-terminal-emulator", "-e"};
            for (const auto &w : SplitCommandLine(ed)) v.push_back(w);
            v.insert(v.end(), args.begin(), args.end());
        }
        return v;
    }
    if (key == "control.exe" || key == "control") {
        for (const char *tool : {"system-config-printer", "gnome-control-center"})
            if (InPath(tool)) {
                std::vector<std::string> v = {tool};
                if (std::string(tool) == "gnome-control-center") v.push_back("printers");
                return v;
            }
        return {};
    }
    return {};
}

std::string SettingsFile() {
    std::string w = dos::WindowsHostDir();
    return w.empty() ? "" : w + "/QUENPLAT.INI";
}

std::vector<char *> Argv(std::vector<std::string> &words) {
    std::vector<char *> v;
    for (auto &w : words) v.push_back(w.data());
    v.push_back(nullptr);
    return v;
}

}  // namespace

// The host argument vector WinExec would run for a command line; empty when there is none.
std::vector<std::string> WinExecArgv(const char *cmdLine) {
    std::vector<std::string> words = SplitCommandLine(cmdLine ? cmdLine : "");
    if (words.empty()) return {};
    std::string prog = words[0];
    std::vector<std::string> args;
    for (size_t i = 1; i < words.size(); ++i) args.push_back(HostArgument(words[i]));
    std::string key = ProgramKey(prog);
    std::string settings = SettingsFile();
    if (!settings.empty())
        for (const auto &kv : ProfileSectionEntries(settings, "Programs"))
            if (Lower(kv.first) == key && !kv.second.empty()) return ExpandAlias(kv.second, args);
    std::vector<std::string> alias = DefaultAlias(key, args);
    if (!alias.empty()) return alias;
    std::string host;
    if (LooksLikeDosPath(prog)) {
        if (dos::ResolveHost(prog.c_str(), host, false) != 0) return {};
        if (access(host.c_str(), X_OK) != 0) return {};
    } else {
        // A Windows program name with no alias has nothing to run on this host.
        std::string ext = key.size() > 4 ? key.substr(key.size() - 4) : "";
        if (ext == ".exe" || ext == ".com" || ext == ".bat" || ext == ".pif") return {};
        if (!InPath(prog)) return {};
        host = prog;
    }
    std::vector<std::string> argv = {host};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Runs argv, returns its standard output; gives up after timeoutMs. false when it did not run.
bool RunCapture(std::vector<std::string> argv, int timeoutMs, std::string &out) {
    out.clear();
    if (argv.empty() || !InPath(argv[0])) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    auto v = Argv(argv);
    pid_t pid;
    int rc = posix_spawnp(&pid, v[0], &fa, nullptr, v.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    char buf[4096];
    for (;;) {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        long left =
            timeoutMs - ((t.tv_sec - t0.tv_sec) * 1000 + (t.tv_nsec - t0.tv_nsec) / 1000000);
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd p = {fds[0], POLLIN, 0};
        int r = poll(&p, 1, (int)left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        if (out.size() < (1u << 20)) out.append(buf, (size_t)n);
    }
    close(fds[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace plat

UINT WinExec(LPCSTR cmdLine, UINT) {
    std::vector<std::string> argv = plat::WinExecArgv(cmdLine);
    if (argv.empty()) {
        DosSetExtendedError(DOSERR_FILE_NOT_FOUND);
        return 2;
    }
    // The child starts in the host folder of the current DOS directory.
    std::string cwd;
    std::string dos;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    unsigned cwdError = plat::dos::CurrentDosDir(dos);
    if (cwdError) {
        DosSetExtendedError(cwdError);
        errno = ENOENT;
    }
    if (!cwdError && plat::dos::ResolveHost(dos.c_str(), cwd, false) == 0)
        posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    auto v = plat::Argv(argv);
    pid_t pid;
    int rc = posix_spawnp(&pid, v[0], &fa, nullptr, v.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        DosSetExtendedError(rc == EACCES ? DOSERR_ACCESS_DENIED : DOSERR_FILE_NOT_FOUND);
        return rc == EACCES ? 5 : 2;
    }
    // Reap the child when it ends, so no zombie stays behind.
    std::thread([pid] {
        int st;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
    }).detach();
    return 33;
}
