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
// FIXME: replaced by the search-result windows.
LRESULT QUENSRCHWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefMDIChildProc(w, m, wp, lp);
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
// FIXME: replaced by the file search's path classification.
int ClassifyOpenName(LPCSTR name) {
    for (const char *p = name; *p; ++p)
        if (*p == '*' || *p == '?') return 3;
    dos_stat_t st;
    if (dos_stat(name, &st) != 0) return 0;
    return (st.attrib & _A_SUBDIR) ? 2 : 1;
}
// FIXME: replaced by the search-result windows' selection list.
BOOL OpenPendingList() { return FALSE; }
