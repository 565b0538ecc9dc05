// How host backends and the automation driver hand input to the window system. Events wait in
// the system input queue and become messages when the program asks for its next message, so
// each one is routed with the capture, focus and windows of that moment.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace plat {

enum class MouseButton { Left, Right, Middle };

void InputMouseMove(int x, int y);  // screen coordinates
void InputMouseButton(MouseButton b, bool down, int x, int y);
// Wheel notches at screen x, y (x < 0: where the pointer is); positive away from the user.
void InputMouseWheel(int x, int y, int notches);
void InputKey(UINT vk, bool down);
void InputChar(BYTE ch);  // a typed character (Windows-1252) for the focus window
// Files from the host at screen point x, y (host paths; turned into DOS paths here).
void InputDropFiles(const std::vector<std::string> &hostPaths, int x, int y);
// The host asks to close the program (its window's close button).
void InputCloseRequest();
// The host window changed size: the screen follows.
void InputScreenResize(int w, int h);

// True when input or posted messages wait, a window needs painting or a timer is due.
bool QueueHasWork();
// Milliseconds until the next timer is due (0 if one is due, -1 for none).
int MsUntilNextTimer();

// Called when GetMessage or WaitMessage would block. Returns true when it did something (the
// caller then looks at the queue again); false lets the caller wait for host events.
using IdleHook = bool (*)();
IdleHook SetIdleHook(IdleHook hook);

// The topmost visible top-level window whose class is `cls`, or 0.
HWND FindTopLevelOfClass(const char *cls);
// The window that `command N` and `quit` address: the active top-level window's root owner,
// else the first visible top-level window.
HWND MainFrameWindow();

}  // namespace plat
