// Runs the view search over a whole file the way Find and Find Next do and prints the number
// of matches, so run.sh can time it beside grep -c on the same file.
//   bench_search plain|icase|pattern FILE TEXT
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/kernel/platform_config.h"
#include "search/search_engine.h"
#include "viewer/file_buffer.h"

namespace {

namespace fs = std::filesystem;

// Maps drive D: to the file's folder with a temporary Windows directory; the file's DOS path.
std::string Mount(const std::string &hostFile, std::string *winDir) {
    char tmpl[] = "/tmp/quen-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    *winDir = tmpl;
    plat::PlatformConfig cfg;
    cfg.windowsDir = *winDir;
    cfg.defaultDrives = false;
    fs::path p = fs::absolute(hostFile);
    cfg.drives.push_back({'D', p.parent_path().string(), 3});
    plat::ConfigureKernel(cfg);
    char dos[PATH_SIZE];
    if (!HostToDosPath(p.string().c_str(), dos, sizeof dos)) return "";
    return dos;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4 ||
        (strcmp(argv[1], "plain") && strcmp(argv[1], "icase") && strcmp(argv[1], "pattern"))) {
        fprintf(stderr, "usage: bench_search plain|icase|pattern FILE TEXT\n");
        return 2;
    }
    std::string winDir;
    std::string dos = Mount(argv[2], &winDir);
    if (dos.empty()) return 1;
    int64_t size = (int64_t)fs::file_size(argv[2]);
    DWORD pointers = (DWORD)(size / 20000 + 64);
    if (pointers > MAX_BLOCK_POINTERS) pointers = MAX_BLOCK_POINTERS;
    g_settings.BlockPointers = pointers;
    AllocViewerBlocks(pointers);
    if (!LockViewerBlocks()) return 1;
    InitFileBuffer();
    g_fb.pageLines = 40;
    g_modeQuestion.fileSearchRunning = TRUE;
    if (!FillFileBlock(dos.c_str()) || ResetBuffer(TRUE) != 0) {
        fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    ResetFindPattern();
    lstrcpyn(g_findPattern.findString1, argv[3], kFindStringSize);
    g_findPattern.ignoreCase = !strcmp(argv[1], "icase");
    g_findPattern.isRegExp = !strcmp(argv[1], "pattern");
    g_search.fileSearchRunning = TRUE;
    long count = 0;
    for (int next = 0; FindInView(0, next, (int)strlen(argv[3]), 0); next = 1) ++count;
    printf("%ld\n", count);
    UnlockViewerBlocks();
    FreeViewerBlocks();
    fs::remove_all(winDir);
    return 0;
}
