// Small helpers every control shares: per-window state kept by handle, notifications to the
// parent, WM_CTLCOLOR, the control's font and key state.
#pragma once

#include <memory>
#include <unordered_map>

#include "windows.h"

namespace plat::ctl {

// Per-window state of one control class, created at WM_NCCREATE/WM_CREATE and dropped at
// WM_NCDESTROY. Keyed by the window handle (handles carry a generation, so a reused slot is a
// different key).
template <class T>
class StateMap {
public:
    T *get(HWND hwnd) {
        auto it = map_.find(hwnd);
        return it == map_.end() ? nullptr : it->second.get();
    }
    T *create(HWND hwnd) {
        auto &p = map_[hwnd];
        p = std::make_unique<T>();
        return p.get();
    }
    T *ensure(HWND hwnd) {
        T *t = get(hwnd);
        return t ? t : create(hwnd);
    }
    void drop(HWND hwnd) { map_.erase(hwnd); }

private:
    std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

inline DWORD Style(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }

// WM_COMMAND to the parent with Win16 packing: wParam = id, lParam = MAKELONG(hwnd, code).
inline void Notify(HWND hwnd, int code) {
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd, code));
}

// Asks the parent for the brush and colours of a control; falls back to the window colours
// when the parent answers nothing.
inline HBRUSH CtlColor(HWND hwnd, HDC hdc, int type) {
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    HWND parent = GetParent(hwnd);
    HBRUSH b = 0;
    if (parent)
        b = (HBRUSH)SendMessage(parent, WM_CTLCOLOR, (WPARAM)hdc, MAKELPARAM(hwnd, type));
    if (!b) {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        b = GetSysColorBrush(COLOR_WINDOW);
    }
    return b;
}

inline HFONT FontOr(HFONT f) { return f ? f : (HFONT)GetStockObject(SYSTEM_FONT); }

inline bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

inline int TextHeight(HWND hwnd, HFONT font) {
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, FontOr(font));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

}  // namespace plat::ctl
