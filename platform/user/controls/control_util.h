// Small helpers every control shares: per-window state kept by handle, notifications to the
// parent, WM_CTLCOLOR, painting, the control's font, mouse capture and key state.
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

// WM_COMMAND with Win16 packing: wParam = id, lParam = MAKELONG(hwnd, code). NotifyTo names
// the window that hears it (a combo box hears its list); Notify tells the parent.
inline void NotifyTo(HWND target, HWND hwnd, int code) {
    if (target) SendMessage(target, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd, code));
}
inline void Notify(HWND hwnd, int code) { NotifyTo(GetParent(hwnd), hwnd, code); }

// Asks a window (CtlColor: the parent) for the brush and colours of a control; falls back to
// the window colours when it answers nothing.
inline HBRUSH CtlColorFrom(HWND target, HWND hwnd, HDC hdc, int type) {
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    HBRUSH b = 0;
    if (target) b = (HBRUSH)SendMessage(target, WM_CTLCOLOR, (WPARAM)hdc, MAKELPARAM(hwnd, type));
    if (!b) {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        b = GetSysColorBrush(COLOR_WINDOW);
    }
    return b;
}
inline HBRUSH CtlColor(HWND hwnd, HDC hdc, int type) {
    return CtlColorFrom(GetParent(hwnd), hwnd, hdc, type);
}

// WM_PAINT: paint(hdc) between BeginPaint and EndPaint.
template <class PaintFn>
void PaintClient(HWND hwnd, PaintFn paint) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    paint(hdc);
    EndPaint(hwnd, &ps);
}

inline HFONT FontOr(HFONT f) { return f ? f : (HFONT)GetStockObject(SYSTEM_FONT); }

// The control's font (the system font when it has none) selected into a DC for a scope.
class FontSelection {
public:
    FontSelection(HDC hdc, HFONT font) : hdc_(hdc), old_(SelectObject(hdc, FontOr(font))) {}
    ~FontSelection() { SelectObject(hdc_, old_); }
    FontSelection(const FontSelection &) = delete;
    FontSelection &operator=(const FontSelection &) = delete;

private:
    HDC hdc_;
    HGDIOBJ old_;
};

// The metrics of a control's font.
inline TEXTMETRIC FontMetrics(HWND hwnd, HFONT font) {
    HDC hdc = GetDC(hwnd);
    TEXTMETRIC tm{};
    {
        FontSelection sel(hdc, font);
        GetTextMetrics(hdc, &tm);
    }
    ReleaseDC(hwnd, hdc);
    return tm;
}

// A mouse drag inside the control: the capture is held while `tracking` is set.
inline void BeginTracking(HWND hwnd, bool &tracking) {
    SetCapture(hwnd);
    tracking = true;
}
inline void EndTracking(bool &tracking) {
    if (tracking) {
        tracking = false;
        ReleaseCapture();
    }
}

inline bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

inline int TextHeight(HWND hwnd, HFONT font) {
    TEXTMETRIC tm = FontMetrics(hwnd, font);
    return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

}  // namespace plat::ctl
