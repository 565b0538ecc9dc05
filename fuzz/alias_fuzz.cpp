// The 8.3 names of a host folder over random host names: every entry gets a valid, unique,
// upper-case 8.3 name, a name that already is one keeps it, the same folder gives the same
// names again, and each DOS name resolves back to its own host file.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "platform/kernel/drive_table.h"
#include "platform/kernel/platform_config.h"

namespace {

// Creates up to twelve host files with fuzzed names in one temporary folder and checks the DOS
// names they are given. Setup runs once per process and maps the folder's parent as drive D. Each
// input then fills the folder, lists it twice with ForgetFolder before each listing, compares the
// results and deletes its files. A broken rule ends in Check, whose abort makes the fuzzer report
// the input.
std::string s_root, s_dir;

void Check(bool ok, const char *what, const std::string &name) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s (%s)\n", what, name.c_str());
        std::abort();
    }
}

void Setup() {
    s_root = fuzz::MakeTempDir("alias");
    mkdir((s_root + "/d").c_str(), 0755);
    s_dir = s_root + "/d/SUB";
    mkdir(s_dir.c_str(), 0755);
    plat::PlatformConfig cfg;
    cfg.windowsDir = s_root + "/win";
    mkdir(cfg.windowsDir.c_str(), 0755);
    cfg.programDir = s_root + "/prog";
    mkdir(cfg.programDir.c_str(), 0755);
    // D is the only drive configured here, so D:\SUB leads to s_dir.
    cfg.defaultDrives = false;
    cfg.drives = {{'D', s_root + "/d", plat::kDriveFixed}};
    plat::ConfigureKernel(cfg);
    std::atexit([] { fuzz::RemoveTree(s_root); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A static local is initialised once, so later inputs reuse the folders and the drive.
    static bool once = (Setup(), true);
    (void)once;
    using namespace plat::dos;
    FuzzedDataProvider fdp(data, size);
    std::set<std::string> made;
    while (made.size() < 12 && fdp.remaining_bytes() > 0) {
        std::string raw = fdp.ConsumeRandomLengthString(300), name;
        // A slash or a zero byte cannot be part of a host file name.
        for (char c : raw)
            if (c != '/' && c != 0) name += c;
        if (name.size() > 255) name.resize(255);  // the host's limit
        if (name.empty() || name == "." || name == "..") continue;
        int fd = open((s_dir + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        // A name the host refuses is skipped and stays out of the expected count.
        if (fd < 0) continue;
        close(fd);
        // "a/b" and "ab" both become "ab" and open the same file; the set counts it once, as the
        // folder does.
        made.insert(name);
    }

    ForgetFolder(s_dir);
    auto t = GetFolder(s_dir, true);
    Check(t != nullptr, "folder unreadable", s_dir);
    Check(t->entries.size() == made.size(), "entry count", "");
    std::set<std::string> names;
    for (const auto &e : t->entries) {
        Check(IsValid83(e.dos), "not a valid 8.3 name", e.host + " -> " + e.dos);
        // insert reports false in second when an earlier entry already had this DOS name.
        Check(names.insert(e.dos).second, "duplicate name", e.dos);
        if (IsValid83(e.host)) Check(e.dos == e.host, "an 8.3 name was replaced", e.host);
        std::string host;
        unsigned err = ResolveHost(("D:\\SUB\\" + e.dos).c_str(), host, false);
        Check(err == 0 && host == s_dir + "/" + e.host, "name does not reach its file", e.dos);
    }
    ForgetFolder(s_dir);
    auto again = GetFolder(s_dir, true);
    // Equal sizes are checked first, so the loop below can index both listings.
    Check(again && again->entries.size() == t->entries.size(), "second listing", "");
    for (size_t i = 0; i < t->entries.size(); ++i)
        Check(again->entries[i].dos == t->entries[i].dos, "names not stable", t->entries[i].host);

    // The next input expects an empty folder; leftovers would upset its entry count.
    for (const auto &n : made) unlink((s_dir + "/" + n).c_str());
    return 0;
}
