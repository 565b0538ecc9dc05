// Benchmarks of the file buffer: walking a file to its last page (the End key with BlockPointers
// raised to fit the file) and the first page of a file, which should cost the same for 1 KB and
// 4 GB. Two ways to run:
//   bench_viewer walk FILE | first FILE    one run, for hyperfine beside wc -l and the like
//   bench_viewer [benchmark flags]         Google Benchmark over $QUEN_BENCH_LOG, _SMALL, _HUGE
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/kernel/platform_config.h"
#include "viewer/file_buffer.h"

namespace {

namespace fs = std::filesystem;

std::string s_winDir;

// Maps drive D: to the file's folder (the Windows directory is a temporary folder) and returns
// the file's DOS path.
std::string Mount(const std::string &hostFile) {
    if (s_winDir.empty()) {
        char tmpl[] = "/tmp/quen-bench-XXXXXX";
        if (!mkdtemp(tmpl)) return "";
        s_winDir = tmpl;
    }
    plat::PlatformConfig cfg;
    cfg.windowsDir = s_winDir;
    cfg.defaultDrives = false;
    fs::path p = fs::absolute(hostFile);
    cfg.drives.push_back({'D', p.parent_path().string(), 3});
    plat::ConfigureKernel(cfg);
    char dos[PATH_SIZE];
    if (!HostToDosPath(p.string().c_str(), dos, sizeof dos)) return "";
    return dos;
}

// Opens the file as a view does, with block tables large enough for it.
bool OpenView(const std::string &hostFile) {
    std::string dos = Mount(hostFile);
    if (dos.empty()) return false;
    int64_t size = (int64_t)fs::file_size(hostFile);
    DWORD pointers = (DWORD)(size / 20000 + 64);
    if (pointers > MAX_BLOCK_POINTERS) pointers = MAX_BLOCK_POINTERS;
    if (g_viewer.hBlockBuffer) {
        UnlockViewerBlocks();
        FreeViewerBlocks();
    }
    g_settings.BlockPointers = pointers;
    AllocViewerBlocks(pointers);
    if (!LockViewerBlocks()) return false;
    InitFileBuffer();
    g_fb.pageLines = 40;
    g_modeQuestion.fileSearchRunning = TRUE;  // a binary file goes to hex without asking
    return FillFileBlock(dos.c_str()) && ResetBuffer(TRUE) == 0;
}

bool WalkToEnd() {
    g_file.topLine = kEndLine;
    return SyncPage(FALSE) == 0;
}

void BM_WalkToEnd(benchmark::State &state, const char *env) {
    const char *file = getenv(env);
    if (!file) {
        state.SkipWithError("set the file's path in the environment");
        return;
    }
    for (auto _ : state) {
        if (!OpenView(file) || !WalkToEnd()) state.SkipWithError("walk failed");
        benchmark::DoNotOptimize(g_fb.lastLine);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fs::file_size(file));
    state.counters["lines"] = (double)g_fb.lastLine;
}

void BM_FirstPage(benchmark::State &state, const char *env) {
    const char *file = getenv(env);
    if (!file) {
        state.SkipWithError("set the file's path in the environment");
        return;
    }
    if (!OpenView(file)) state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!FillFileBlock(g_file.path) || ResetBuffer(TRUE) != 0)
            state.SkipWithError("first page failed");
        benchmark::DoNotOptimize(g_fb.linesInBlock);
    }
}

BENCHMARK_CAPTURE(BM_WalkToEnd, log, "QUEN_BENCH_LOG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPage, small_1k, "QUEN_BENCH_SMALL")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPage, sparse_4g, "QUEN_BENCH_HUGE")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && (!strcmp(argv[1], "walk") || !strcmp(argv[1], "first"))) {
        if (!OpenView(argv[2])) {
            fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        if (!strcmp(argv[1], "walk") && !WalkToEnd()) return 1;
        printf("%ld lines known, top line %ld\n",
               (long)(g_fb.lastLine == kEndLine ? -1 : g_fb.lastLine), (long)g_file.topLine);
        if (!s_winDir.empty()) fs::remove_all(s_winDir);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!s_winDir.empty()) fs::remove_all(s_winDir);
    return 0;
}
