// The copy of a large line selection to the clipboard, in-process on the headless platform:
// prints the milliseconds of CollectSelection alone for a selection of about N megabytes of
// a file (run_copy.sh prints them beside head -c of the same bytes); with "pane", a view's
// full repaint and one-line scroll without and with a five-line title pane.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/settings.h"
#include "platform/automation/test_harness.h"
#include "viewer/file_buffer.h"
#include "viewer/selection.h"
#include "viewer/title_lock.h"
#include "viewer/view_keys.h"
#include "viewer/view_window.h"

namespace {

LRESULT FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefFrameProc(w, g_app.mdiClient, m, wp, lp);
}

void StartViewer(plat::test::Harness &h) {
    g_settings.Tabs = 8;
    g_settings.TextColor = RGB(0, 0, 0);
    g_settings.BackgndColor = RGB(255, 255, 255);
    g_settings.BlockPointers = 1048576;
    AllocViewerBlocks(g_settings.BlockPointers);
    LockViewerBlocks();
    InitFileBuffer();
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "BenchFrame";
    RegisterClass(&wc);
    WNDCLASS vc{};
    vc.lpfnWndProc = QUENMDICHILDWNDPROC;
    vc.cbWndExtra = 8;
    vc.lpszClassName = VIEW_CLASS;
    g_app.viewBackBrush = (HBRUSH)GetStockObject(WHITE_BRUSH);
    vc.hbrBackground = g_app.viewBackBrush;
    RegisterClass(&vc);
    g_app.frame = CreateWindow("BenchFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024,
                               768, 0, 0, 0, nullptr);
    CLIENTCREATESTRUCT ccs{0, 4100};
    g_app.mdiClient = CreateWindow("mdiclient", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 1000, 700,
                                   g_app.frame, (HMENU)10000, 0, &ccs);
    WNDCLASS tc{};
    tc.lpfnWndProc = QUENTITLEWNDPROC;
    tc.lpszClassName = TITLE_CLASS;
    tc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    RegisterClass(&tc);
    InitViewerState();
    h.pump();
}

// Milliseconds for rounds of a full repaint and of a one-line scroll with its paint.
void TimePaints(plat::test::Harness &h, const char *label) {
    HWND view = g_view.current;
    const int rounds = 200;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        InvalidateRect(view, nullptr, TRUE);
        UpdateWindow(view);
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        HandleViewKey(view, VK_DOWN, 1);
        UpdateWindow(view);
    }
    auto t2 = std::chrono::steady_clock::now();
    h.pump();
    printf("%s: repaint %.3f ms, one-line scroll %.3f ms\n", label,
           std::chrono::duration<double, std::milli>(t1 - t0).count() / rounds,
           std::chrono::duration<double, std::milli>(t2 - t1).count() / rounds);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_selection FILE MEGABYTES... | FILE pane\n");
        return 2;
    }
    plat::test::Harness h;
    plat::test::AnswerMessageBoxes([](HWND, LPCSTR, LPCSTR, UINT) { return IDYES; });
    std::string copy = h.driveDir('C') + "/BIG.TXT";
    if (symlink(argv[1], copy.c_str()) != 0) {
        perror("symlink");
        return 1;
    }
    StartViewer(h);
    if (OpenViewWindow("C:\\BIG.TXT", 0, FALSE) != 1) {
        fprintf(stderr, "could not open %s\n", argv[1]);
        return 1;
    }
    if (std::string(argv[2]) == "pane") {
        TimePaints(h, "without a title pane");
        g_file.topLine = 1;
        SyncPage(FALSE);
        LockTitleLines(g_view.current, 1, 5);
        h.pump();
        TimePaints(h, "with a five-line pane");
        return 0;
    }
    // Line lengths of the fixture are fixed: the line count for N MB comes from the first line.
    std::ifstream in(argv[1], std::ios::binary);
    std::string first;
    std::getline(in, first);
    const long lineBytes = (long)first.size() + 1;
    for (int i = 2; i < argc; ++i) {
        long megabytes = atol(argv[i]);
        LONG lines = (LONG)(megabytes * 1048576 / lineBytes);
        g_selection = ViewSelection{1, lines, 1, -1, 1};
        auto t0 = std::chrono::steady_clock::now();
        CollectSelection(g_view.current, kSelectionCopy, nullptr);
        auto t1 = std::chrono::steady_clock::now();
        printf("%ld MB (%ld lines): %.1f ms\n", megabytes, (long)lines,
               std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return 0;
}
