// A small program for the two-process single-instance test. The first copy opens a frame of
// the class QuenMainClass and prints each command line handed to it ("open: TEXT"), then ends
// when told "quit-probe"; a second copy finds that frame, hands over its command line as
// WM_COMMAND 101 and prints what it saw of the previous instance.
#include <cstdio>
#include <cstring>

#include "windows.h"

namespace {

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (wp == 101) {
                const char *text = reinterpret_cast<const char *>(lp);
                std::printf("open: %s\n", text ? text : "(null)");
                std::printf("active: %s\n", GetActiveWindow() == hwnd ? "yes" : "no");
                std::fflush(stdout);
                if (text && !std::strcmp(text, "quit-probe")) DestroyWindow(hwnd);
                return 0;
            }
            break;
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

int PASCAL WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show) {
    HWND running = FindWindow("QuenMainClass", nullptr);
    if (running) {
        std::printf("second: prev %s\n", prev ? "non-zero" : "zero");
        BringWindowToTop(running);
        ShowWindow(running, SW_SHOWNORMAL);
        if (cmdLine && cmdLine[0]) SendMessage(running, WM_COMMAND, 101, (LPARAM)cmdLine);
        std::fflush(stdout);
        return 0;
    }
    if (prev) return 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = inst;
    wc.lpszClassName = "QuenMainClass";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    HWND frame = CreateWindow("QuenMainClass", "Probe", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0,
                              inst, nullptr);
    ShowWindow(frame, show);
    // Another window takes the front, so the hand-over must bring the frame back.
    WNDCLASS oc{};
    oc.lpfnWndProc = DefWindowProc;
    oc.hInstance = inst;
    oc.lpszClassName = "ProbeOther";
    RegisterClass(&oc);
    HWND other = CreateWindow("ProbeOther", "Other", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, 0, 0,
                              inst, nullptr);
    ShowWindow(other, SW_SHOWNORMAL);
    std::printf("active before: %s\n", GetActiveWindow() == frame ? "frame" : "other");
    std::printf("first: listening\n");
    std::fflush(stdout);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return 0;
}
