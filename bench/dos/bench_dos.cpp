// Directory listing and tree walks through the DOS layer. Run with "--list DIR", "--walk DIR"
// or "--lazy-walk DIR" (the walk with _A_LAZY: files not looked at) it does one pass and prints
// the entry count (for hyperfine beside ls and find, see run.sh); without them it runs as a
// Google Benchmark over the same work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/platform_config.h"
#include "windows.h"

namespace {

std::string s_windir;

// Maps DIR as drive Q: and returns its DOS root.
void MapDrive(const std::string &dir) {
    plat::ResetKernelForTests();
    if (s_windir.empty()) {
        char t[] = "/tmp/quen-bench-XXXXXX";
        if (!mkdtemp(t)) std::exit(1);
        s_windir = t;
        // A WIN.INI of its own keeps first-start work (the printer query) out of the timings.
        if (FILE *f = std::fopen((s_windir + "/WIN.INI").c_str(), "w")) std::fclose(f);
        std::atexit([] {
            std::string ini = s_windir + "/WIN.INI";
            std::remove(ini.c_str());
            rmdir(s_windir.c_str());
        });
    }
    plat::PlatformConfig cfg;
    cfg.windowsDir = s_windir;
    cfg.defaultDrives = false;
    cfg.drives = {{'Q', dir, plat::kDriveFixed}};
    plat::ConfigureKernel(cfg);
}

long ListFolder(const char *dosDir) {
    std::string mask = std::string(dosDir) + "\\*.*";
    find_t f;
    long n = 0;
    for (unsigned e = _dos_findfirst(mask.c_str(), _A_HIDDEN | _A_SYSTEM | _A_SUBDIR, &f); e == 0;
         e = _dos_findnext(&f))
        ++n;
    return n;
}

// Depth-first walk as a file search does it; directory links are not followed. extra is
// added to the find's attributes.
long Walk(const std::string &dosDir, unsigned extra = 0) {
    std::string mask = dosDir + "\\*.*";
    find_t f;
    long n = 0;
    for (unsigned e = _dos_findfirst(mask.c_str(), _A_HIDDEN | _A_SYSTEM | _A_SUBDIR | extra, &f);
         e == 0; e = _dos_findnext(&f)) {
        if (f.name[0] == '.') continue;
        ++n;
        if ((f.attrib & _A_SUBDIR) && !dos_find_is_link(&f))
            n += Walk(dosDir + "\\" + f.name, extra);
    }
    return n;
}

const char *s_listDir = nullptr;
const char *s_walkDir = nullptr;

void BM_ListFolder(benchmark::State &state) {
    MapDrive(s_listDir);
    long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = ListFolder("Q:"));
    state.counters["entries"] = (double)n;
}

void BM_WalkTree(benchmark::State &state) {
    MapDrive(s_walkDir);
    long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = Walk("Q:"));
    state.counters["entries"] = (double)n;
}

}  // namespace

int main(int argc, char **argv) {
    const bool lazy = argc == 3 && !std::strcmp(argv[1], "--lazy-walk");
    if (argc == 3 && (!std::strcmp(argv[1], "--list") || !std::strcmp(argv[1], "--walk") || lazy)) {
        MapDrive(argv[2]);
        long n = lazy ? Walk("Q:", _A_LAZY) : argv[1][2] == 'l' ? ListFolder("Q:") : Walk("Q:");
        std::printf("%ld\n", n);
        return 0;
    }
    s_listDir = getenv("QUEN_BENCH_LIST_DIR");
    s_walkDir = getenv("QUEN_BENCH_WALK_DIR");
    if (s_listDir)
        benchmark::RegisterBenchmark("ListFolder", BM_ListFolder)->Unit(benchmark::kMillisecond);
    if (s_walkDir)
        benchmark::RegisterBenchmark("WalkTree", BM_WalkTree)->Unit(benchmark::kMillisecond);
    if (!s_listDir && !s_walkDir)
        std::fprintf(
            stderr,
            "set QUEN_BENCH_LIST_DIR and/or QUEN_BENCH_WALK_DIR, or use --list/--walk DIR\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
