// Window classes: registration by name (compared without case, kept as registered), class
// words and longs, unregistering. Windows keep their class alive while they exist.
#include <strings.h>

#include <cstring>
#include <map>

#include "platform/user/wm.h"

namespace plat {

// The table is built on the first call, so it is ready even for code that runs during static
// initialisation. Entries are shared pointers, so erasing one only drops the table's reference.
std::vector<std::shared_ptr<WndClass>> &ClassTable() {
    static std::vector<std::shared_ptr<WndClass>> table;
    return table;
}

// The name may be a string or an atom carried in the pointer value. The atom case must be tested
// first, since strcasecmp would read such a small number as an address.
std::shared_ptr<WndClass> FindClass(LPCSTR name) {
    if (!name) return nullptr;
    for (auto &c : ClassTable()) {
        if (IS_INTRESOURCE(name)) {
            if (c->atom == (ATOM)(uintptr_t)name) return c;
        } else if (strcasecmp(c->name.c_str(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

// Returns 0 when the class has no background. A stored 6, for instance, means system colour 5 and
// yields that colour's brush.
HBRUSH ClassBrush(const Window *w) {
    HBRUSH b = w->cls ? w->cls->wc.hbrBackground : 0;
    if (b == 0) return 0;
    // Small values are system colour indexes + 1; brushes come from the GDI handle table
    // above that range.
    if (b <= COLOR_BTNHIGHLIGHT + 1) return GetSysColorBrush(b - 1);
    return b;
}

}  // namespace plat

using namespace plat;

ATOM RegisterClass(const WNDCLASS *wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    // An atom cannot serve as the name of a new class; a name already registered, in whatever
    // case, is refused below.
    if (IS_INTRESOURCE(wc->lpszClassName)) return 0;
    if (FindClass(wc->lpszClassName)) return 0;
    // The counter only moves forward, so unregistering a class does not free its atom for the next
    // one.
    static ATOM nextAtom = 0xC000;
    auto c = std::make_shared<WndClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // The strings are copied and the caller's pointers cleared, because the caller's buffers may
    // not outlive this call. A numeric menu id is no string and stays in wc.
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
        c->menuName = wc->lpszMenuName;
        c->wc.lpszMenuName = nullptr;
    }
    c->wc.lpszClassName = nullptr;
    c->atom = nextAtom++;
    // Bytes are rounded up to 4-byte steps: 6 extra bytes give (6 + 3) / 4 = 2 zeroed slots. Each
    // slot is a whole LONG_PTR, so a pointer fits.
    if (wc->cbClsExtra > 0) c->classExtra.assign((wc->cbClsExtra + 3) / 4, 0);
    ClassTable().push_back(c);
    return c->atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    auto &t = ClassTable();
    for (auto it = t.begin(); it != t.end(); ++it) {
        bool match = IS_INTRESOURCE(className)
                         ? (*it)->atom == (ATOM)(uintptr_t)className
                         : className && strcasecmp((*it)->name.c_str(), className) == 0;
        if (match) {
            // Windows of the class still alive keep their own reference to it.
            t.erase(it);
            // The erase invalidated the iterator, so the loop must not go on.
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS *out) {
    auto c = FindClass(className);
    if (!c || !out) return FALSE;
    *out = c->wc;
    // Both strings belong to the class record, so the caller's pointers last only as long as that
    // record does.
    out->lpszClassName = c->name.c_str();
    out->lpszMenuName = c->menuName.empty() ? c->wc.lpszMenuName : c->menuName.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR out, int size) {
    Window *w = FromHandle(hwnd);
    if (!w || !out || size <= 0) return 0;
    // One byte is kept for the NUL: with size 5, "Button" becomes "Butt" and 4 is returned.
    int n = (int)std::min<size_t>(w->cls->name.size(), (size_t)size - 1);
    memcpy(out, w->cls->name.data(), n);
    out[n] = 0;
    return n;
}

// Maps an even byte offset to a slot and a half of its low 32 bits: offset 6 gives slot 1, shift
// 16. Odd, negative or too large offsets give null.
static LONG_PTR *ClassSlot(Window *w, int index, int &shift) {
    if (index < 0 || (index & 1)) return nullptr;
    size_t slot = (size_t)index / 4;
    if (slot >= w->cls->classExtra.size()) return nullptr;
    shift = (index % 4) ? 16 : 0;
    return &w->cls->classExtra[slot];
}

WORD GetClassWord(HWND hwnd, int index) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    const WNDCLASS &wc = w->cls->wc;
    switch (index) {
        case GCW_HBRBACKGROUND: return wc.hbrBackground;
        case GCW_HCURSOR: return wc.hCursor;
        case GCW_HICON: return wc.hIcon;
        case GCW_STYLE: return (WORD)wc.style;
        case GCW_CBWNDEXTRA: return (WORD)wc.cbWndExtra;
    }
    int shift = 0;
    LONG_PTR *p = ClassSlot(w, index, shift);
    return p ? (WORD)((uintptr_t)*p >> shift) : 0;
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    WNDCLASS &wc = w->cls->wc;
    // Read before anything is stored, as the previous value is the result in every branch.
    WORD old = GetClassWord(hwnd, index);
    switch (index) {
        case GCW_HBRBACKGROUND: wc.hbrBackground = value; return old;
        case GCW_HCURSOR: wc.hCursor = value; return old;
        case GCW_HICON: wc.hIcon = value; return old;
        case GCW_STYLE: wc.style = value; return old;
        case GCW_CBWNDEXTRA: return old;
    }
    int shift = 0;
    LONG_PTR *p = ClassSlot(w, index, shift);
    if (p) {
        // Only the addressed 16 bits change: 0x11112222 with value 0x3333 at shift 16 becomes
        // 0x33332222.
        uintptr_t v = (uintptr_t)*p & ~((uintptr_t)0xFFFF << shift);
        *p = (LONG_PTR)(v | ((uintptr_t)value << shift));
    }
    return old;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    // Tested ahead of the other negative indexes, which go through the 16-bit path and would cut
    // the pointer short.
    if (index == GCL_WNDPROC) return (LONG_PTR)w->cls->wc.lpfnWndProc;
    if (index < 0) return GetClassWord(hwnd, index);
    if (index % 4) return 0;
    size_t slot = (size_t)index / 4;
    return slot < w->cls->classExtra.size() ? w->cls->classExtra[slot] : 0;
}

LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetClassLong(hwnd, index);
    if (index == GCL_WNDPROC) {
        w->cls->wc.lpfnWndProc = (WNDPROC)value;
    } else if (index < 0) {
        // Only the low 16 bits of the value are kept here.
        SetClassWord(hwnd, index, (WORD)value);
    } else if (index % 4 == 0 && (size_t)index / 4 < w->cls->classExtra.size()) {
        w->cls->classExtra[(size_t)index / 4] = value;
    }
    return old;
}
