// The splitter between the tree and the file list: a drag loop with an inverted ghost bar.
#include <algorithm>

#include "app/pending.h"
#include "dirs/dir_layout.h"
#include "dirs/dir_state.h"
#include "dirs/dir_window.h"

namespace {

constexpr int kKeyStep = 4;

void Ghost(HDC dc, int x, const RECT &bar) {
    RECT r{x + 1, bar.top + 1, x + 1 + (bar.right - bar.left - 1), bar.bottom};
    InvertRect(dc, &r);
}

// Runs the loop on the directory window; returns the bar's final x, and where the pointer
// ended in *pointerOut.
int DragLoop(HWND dirWindow, int minX, int *pointerOut) {
    const RECT bar = g_dirLayout.splitter;
    RECT screen;
    GetWindowRect(dirWindow, &screen);
    ClipCursor(&screen);
    SetCapture(dirWindow);
    // The ghost is drawn over the lists too: the DC does not leave the children out.
    HDC dc = GetDCEx(dirWindow, 0, DCX_CACHE);
    // The bar keeps its place under the pointer: it moves by exactly what the pointer moves.
    POINT grab{};
    GetCursorPos(&grab);
    ScreenToClient(dirWindow, &grab);
    int offset = grab.x - bar.left;
    if (offset < 0 || offset > bar.right - bar.left) offset = 1;
    int x = bar.left;
    int cursorY = (bar.top + bar.bottom) / 2;
    int pointerX = x + offset;
    bool done = false;
    while (!done) {
        Ghost(dc, x, bar);
        MSG msg;
        for (;;) {
            if (PeekMessage(&msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) break;
            if (PeekMessage(&msg, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) break;
            WaitMessage();
        }
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT)) {
            Ghost(dc, x, bar);
            x += msg.wParam == VK_LEFT ? -kKeyStep : kKeyStep;
            x = std::max(x, minX);
            pointerX = x + offset;
            POINT p{pointerX, cursorY};
            ClientToScreen(dirWindow, &p);
            SetCursorPos(p.x, p.y);
        } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
            Ghost(dc, x, bar);
            done = true;
        } else if (msg.message == WM_MOUSEMOVE) {
            Ghost(dc, x, bar);
            POINT p{(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
            if (msg.hwnd != dirWindow) {
                ClientToScreen(msg.hwnd, &p);
                ScreenToClient(dirWindow, &p);
            }
            pointerX = p.x;
            x = std::max((int)p.x - offset, minX);
            cursorY = p.y;
        } else if (msg.message == WM_LBUTTONUP) {
            Ghost(dc, x, bar);
            POINT p{(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
            if (msg.hwnd != dirWindow) {
                ClientToScreen(msg.hwnd, &p);
                ScreenToClient(dirWindow, &p);
            }
            pointerX = p.x;
            x = p.x - offset;
            done = true;
        } else {
            // Other keys and buttons: the ghost stays as it is.
            Ghost(dc, x, bar);
        }
    }
    ReleaseCapture();
    ClipCursor(nullptr);
    ReleaseDC(dirWindow, dc);
    *pointerOut = pointerX;
    return x;
}

void Drag(HWND dirWindow) {
    MakeDirCurrent(dirWindow);
    DirWinData *d = g_dir.data;
    if (!d) return;
    RECT client;
    GetClientRect(dirWindow, &client);
    int minX = client.left + 3 * GetSystemMetrics(SM_CYHSCROLL);
    int pointer = 0;
    int x = DragLoop(dirWindow, minX, &pointer);
    if (pointer >= client.right || x >= client.right) return;
    d->splitPos = std::max(x, minX);
    ComputeDirLayout();
    ResizeDirChildren(dirWindow);
    RECT below = client;
    below.top = g_dirLayout.tree.bottom;
    InvalidateRect(dirWindow, &below, TRUE);
}

}  // namespace

LRESULT QUENSPLITWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_LBUTTONDOWN && !IsIconic(GetParent(w))) Drag(GetParent(w));
    return DefWindowProc(w, m, wp, lp);
}
