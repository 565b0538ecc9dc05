// The few shell steps the subsystems below the shell take part in. The shell installs them at
// start-up (InitApplication); a hook left empty does nothing, which only happens in a program
// without the shell.
#pragma once

#include "windows.h"

struct ShellHooks {
    // The current-file rule before a file is opened; 0 means the active document window.
    void (*applyCurrentFileRule)(HWND window) = nullptr;
    // Starts the splash timer while the splash is up (first document window created).
    void (*startSplashTimer)() = nullptr;
    // Removes the splash window and its timer.
    void (*removeSplash)() = nullptr;
    // The frame's menu state for a window (the frame itself resets it).
    void (*updateMenuState)(HWND window) = nullptr;
};
inline ShellHooks g_shellHooks;

inline void ShellApplyCurrentFileRule(HWND window) {
    if (g_shellHooks.applyCurrentFileRule) g_shellHooks.applyCurrentFileRule(window);
}
inline void ShellStartSplashTimer() {
    if (g_shellHooks.startSplashTimer) g_shellHooks.startSplashTimer();
}
inline void ShellRemoveSplash() {
    if (g_shellHooks.removeSplash) g_shellHooks.removeSplash();
}
inline void ShellUpdateMenuState(HWND window) {
    if (g_shellHooks.updateMenuState) g_shellHooks.updateMenuState(window);
}
