// The program's entry and the message loop. A second start hands its command line to the
// running copy; the loop locks the viewer's six blocks around every message.
#include <cstdio>

#include "app/app_state.h"
#include "app/settings.h"
#include "search/search.h"
#include "shell/frame.h"
#include "viewer/doc_windows.h"
#include "viewer/font_lists.h"

namespace {
// The command line handed to Open; it must outlive the posted message.
char s_commandLine[PATH_SIZE];
}  // namespace

BOOL IsTwoIntegers(LPCSTR text) {
    int a, b;
    return std::sscanf(text, "%d %d", &a, &b) == 2;
}

int RunMessageLoop() {
    MSG msg = {};
    while (GetMessage(&msg, 0, 0, 0)) {
        if (!LockViewerBlocks()) continue;
        if (!TranslateMDISysAccel(g_app.mdiClient, &msg) &&
            !TranslateAccelerator(g_app.frame, g_app.accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        UnlockViewerBlocks();
    }
    return (int)msg.wParam;
}

int PASCAL WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show) {
    if (!cmdLine) cmdLine = const_cast<LPSTR>("");

    // Only one copy runs: hand the command line to the running one and end.
    HWND running = FindWindow(FRAME_CLASS, nullptr);
    if (running) {
        BringWindowToTop(running);
        ShowWindow(running, SW_SHOWNORMAL);
        if (cmdLine[0]) {
            lstrcpyn(s_commandLine, cmdLine, sizeof s_commandLine);
            if (!IsTwoIntegers(s_commandLine))
                SendMessage(running, WM_COMMAND, CMD_OPEN, (LPARAM)s_commandLine);
        }
        return 0;
    }

    GetModuleFileName(inst, g_app.modulePath, sizeof g_app.modulePath);
    if (prev) return 0;

    if (!InitApplication(inst)) return 0;
    if (!InitInstance(inst, show)) return 0;

    if (g_app.buttonBarShown) {
        g_app.buttonBarShown = FALSE;
        PostMessage(g_app.frame, WM_COMMAND, CMD_BUTTON_BAR, 0);
    }
    if (g_settings.AutoOpen || cmdLine[0]) {
        lstrcpyn(s_commandLine, cmdLine, sizeof s_commandLine);
        if (!IsTwoIntegers(s_commandLine))
            PostMessage(g_app.frame, WM_COMMAND, CMD_OPEN, (LPARAM)s_commandLine);
        else if (g_settings.AutoOpen)
            PostMessage(g_app.frame, WM_COMMAND, CMD_OPEN, 0);
    }

    // The splash goes a second after start-up even when no document window opens (with
    // AutoOpen off and no name given it would otherwise cover the frame for good).
    StartSplashTimer();
    RunMessageLoop();

    UnregisterClass(FRAME_CLASS, inst);
    FreeViewerBlocks();
    FreeDocWindowLists();
    ClearFindHistory();
    FreeFontLists();
    FreeSettings();
    return 0;
}
