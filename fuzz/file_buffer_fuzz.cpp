// The file buffer's line indexing in text, hex and binary modes, with the page formatter run
// at every sync, over files built from the input: runs of short chunks repeated many times, so
// NULs, CR and LF runs, lines around 256 bytes and blocks of more than 1,920 lines all turn up.
// Each mode pages from the start to the end, jumps to the end, goes to an offset and pages
// back; the line numbers and offsets must stay consistent and every walk must end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings.h"
#include "fuzz/fuzz_util.h"
#include "platform/kernel/platform_config.h"
#include "viewer/file_buffer.h"
#include "viewer/format_page.h"
#include "viewer/view_context.h"

// The answer to every question of the buffer (the stubbed MessageBox returns it).
int g_answer = IDYES;

namespace {

std::string s_root;
constexpr DWORD kPointers = 4096;

void Check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void Setup() {
    s_root = fuzz::MakeTempDir("filebuf");
    mkdir((s_root + "/d").c_str(), 0755);
    plat::PlatformConfig cfg;
    cfg.windowsDir = s_root + "/win";
    mkdir(cfg.windowsDir.c_str(), 0755);
    cfg.programDir = s_root + "/prog";
    mkdir(cfg.programDir.c_str(), 0755);
    cfg.defaultDrives = false;
    cfg.drives = {{'D', s_root + "/d", plat::kDriveFixed}};
    plat::ConfigureKernel(cfg);
    std::atexit([] { fuzz::RemoveTree(s_root); });

    g_viewer.blockBuffer = new BYTE[VIEWER_BLOCK_BUFFER_BYTES];
    g_viewer.textPool = new char[VIEWER_TEXT_POOL_BYTES];
    g_viewer.blockStarts = new BlockStartEntry[kPointers]();
    g_viewer.blockFirstLines = new BlockFirstLineEntry[kPointers]();
    g_viewer.lineTable = new WORD[VIEWER_LINE_TABLE_BYTES / 2];
    g_viewer.rowTable = new WORD[VIEWER_ROW_TABLE_BYTES / 2];
    g_settings.BlockPointers = kPointers;
}

constexpr size_t kMaxFile = 96u << 10;

std::string BuildFile(FuzzedDataProvider &fdp) {
    std::string out;
    // Up to 96 KiB: more than three blocks, small enough for thousands of runs a second.
    while (fdp.remaining_bytes() > 0 && out.size() < kMaxFile) {
        int repeat = fdp.ConsumeIntegralInRange<int>(1, 2500);
        std::string chunk = fdp.ConsumeRandomLengthString(300);
        if (chunk.empty()) chunk.assign(1, (char)fdp.ConsumeIntegral<uint8_t>());
        for (int i = 0; i < repeat && out.size() < kMaxFile; ++i) out += chunk;
    }
    return out;
}

// The page shown is consistent with the block: the top line lies in it and its offset in the
// file.
void CheckPage(int64_t fileSize) {
    for (int r = 0; r < g_fb.pageLines + 2; ++r) {
        const char *row = PageRow(r);
        if (!row) break;
        Check(std::strlen(row) < VIEWER_TEXT_POOL_BYTES, "row length");
    }
    Check(g_fb.linesInBlock <= kMaxBlockLines, "line count");
    Check(g_fb.bytesInBlock <= kBlockReadBytes, "block size");
    Check(g_file.topLine >= 1, "top line below 1");
    if (g_fb.linesInBlock) {
        Check(g_file.topLine >= g_fb.firstLineOfBlock && g_file.topLine <= g_fb.lastLineInBlock,
              "top line outside the block");
        int64_t off = LineOffset(g_file.topLine);
        Check(off >= 0 && off <= fileSize, "top line offset");
        if (g_viewModes.hex) Check(off == (int64_t)(g_file.topLine - 1) * 16, "hex offset");
        // The whole line table only once per block read (paging within a block is cheap).
        static int64_t seenOffset = -1;
        static LONG seenFirst = -1;
        static WORD seenLines = 0;
        if (seenOffset == g_file.blockOffset && seenFirst == g_fb.firstLineOfBlock &&
            seenLines == g_fb.linesInBlock)
            return;
        seenOffset = g_file.blockOffset;
        seenFirst = g_fb.firstLineOfBlock;
        seenLines = g_fb.linesInBlock;
        WORD prev = 0;
        for (WORD i = 0; i < g_fb.linesInBlock; ++i) {
            WORD s = g_viewer.lineTable[i];
            Check(s < g_fb.bytesInBlock || (s == 0 && g_fb.bytesInBlock == 0), "line start");
            Check(i == 0 || s > prev, "line starts out of order");
            prev = s;
        }
    }
}

void Walk(const std::string &dosPath, int64_t size, FuzzedDataProvider &fdp) {
    InitFileBuffer();
    InstallPageHooks();
    int mode = fdp.ConsumeIntegralInRange<int>(0, 2);
    g_viewModes.hex = mode == 1;
    g_viewModes.binary = mode == 2;
    g_viewModes.crNewLine = fdp.ConsumeBool();
    g_viewModes.stripBit7 = fdp.ConsumeBool();
    g_viewModes.showAll = fdp.ConsumeBool();
    g_view.look.showCrLf = fdp.ConsumeBool();
    g_viewModes.tabSize = fdp.ConsumeIntegralInRange<INT16>(1, 16);
    g_view.look.utf8 = fdp.ConsumeBool();  // text rows decoded from UTF-8
    g_modeQuestion.openingNewView = fdp.ConsumeBool();
    int a = fdp.ConsumeIntegralInRange<int>(0, 2);
    g_answer = a == 0 ? IDYES : a == 1 ? IDNO : IDCANCEL;
    g_fb.pageLines = fdp.ConsumeIntegralInRange<INT16>(2, 60);
    // Pages moved per step (1: every page is formatted; more: the walk ends sooner).
    LONG stride = g_fb.pageLines * fdp.ConsumeIntegralInRange<LONG>(1, 8);

    Check(FillFileBlock(dosPath.c_str()), "fill file block");
    Check(g_file.fileSize == size, "file size");
    ResetPage();
    if (SyncPage(TRUE) < 0) return;  // the mode question was cancelled
    CheckPage(size);

    // Page to the end: every step moves on, and the walk ends within one step per line.
    for (int64_t steps = 0;; ++steps) {
        Check(steps <= size + 2, "paging never reaches the end");
        // A file of many short lines would take thousands of pages: after every 16 steps the
        // stride doubles, so a walk formats about a hundred pages at most and still crosses
        // every block.
        if (steps > 0 && steps % 16 == 0 && stride < (1 << 24)) stride *= 2;
        LONG before = g_file.topLine;
        if (g_fb.eofReached && g_file.topLine + g_fb.pageLines > g_fb.lastLine) break;
        g_file.topLine = before + stride;
        if (SyncPage(FALSE) < 0) return;
        CheckPage(size);
        if (g_file.topLine <= before) break;  // the last page
    }
    g_file.topLine = kEndLine;
    if (SyncPage(FALSE) < 0) return;
    CheckPage(size);
    Check(g_fb.eofReached, "the end is not the end");
    LONG last = g_fb.lastLine;
    if (size > 0) {
        int64_t target = fdp.ConsumeIntegralInRange<int64_t>(0, size - 1);
        if (GotoOffset(target) < 0) return;
        CheckPage(size);
        Check(LineOffset(g_file.topLine) <= target || g_file.topLine == 1 ||
                  g_file.topLine >= last - g_fb.pageLines,
              "goto offset lands after the offset");
    }
    for (int i = 0; i < 8 && g_file.topLine > 1; ++i) {
        g_file.topLine = g_file.topLine > g_fb.pageLines ? g_file.topLine - g_fb.pageLines : 1;
        if (SyncPage(FALSE) < 0) return;
        CheckPage(size);
    }
    if (RestartAtTopOffset() < 0) return;
    CheckPage(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = (Setup(), true);
    (void)once;
    if (size < 8) return 0;
    // The first eight bytes steer the walks; the rest builds the file.
    FuzzedDataProvider steer(data, 8);
    FuzzedDataProvider body(data + 8, size - 8);
    std::string file = BuildFile(body);
    fuzz::WriteFile(s_root + "/d/F.TXT", file.data(), file.size());
    Walk("D:\\F.TXT", (int64_t)file.size(), steer);
    return 0;
}
