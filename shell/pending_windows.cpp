// Placeholders for entry points whose subsystems come later: each does the least that keeps
// the program running (default window handling, nothing opened). Remove a placeholder when
// its real function lands.
#include "app/pending.h"

#include "app/app_state.h"
#include "shell/frame.h"

// FIXME: replaced by the title lock.
LRESULT QUENTITLEWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}
// FIXME: replaced by the editor window.
LRESULT QUENEDITWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefMDIChildProc(w, m, wp, lp);
}
// FIXME: replaced by the button bar.
LRESULT CONTROLBARWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CLOSE) {
        ShowWindow(w, SW_HIDE);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

// FIXME: replaced by the file types reader.
void ReadSpecialTypes() {}
// FIXME: replaced by the button bar (combo box subclass and the button icons).
void InitButtonBar(HWND, HWND) {}
