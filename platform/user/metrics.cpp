// System metrics and the system colours of the default colour scheme, with one brush per
// colour owned by the system.
#include <map>

#include "platform/user/screen.h"
#include "platform/user/wm.h"

namespace {

// Indexed directly by the COLOR_ constants, so the rows must stay in the order of their values.
// The table holds the colours in force: SetSysColors writes into it.
COLORREF s_colors[COLOR_BTNHIGHLIGHT + 1] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};
// 0 means not made yet; GetSysColorBrush fills an entry on first use.
HBRUSH s_brushes[COLOR_BTNHIGHLIGHT + 1];

}  // namespace

int GetSystemMetrics(int index) {
    int sw = plat::ScreenWidth(), sh = plat::ScreenHeight();
    switch (index) {
        case SM_CXSCREEN: return sw;
        case SM_CYSCREEN: return sh;
        case SM_CXVSCROLL: return 17;
        case SM_CYHSCROLL: return 17;
        case SM_CYCAPTION: return 20;
        case SM_CXBORDER: return 1;
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME: return 4;
        case SM_CYDLGFRAME: return 4;
        case SM_CYVTHUMB: return 17;
        case SM_CXHTHUMB: return 17;
        case SM_CXICON: return 32;
        case SM_CYICON: return 32;
        case SM_CXCURSOR: return 32;
        case SM_CYCURSOR: return 32;
        case SM_CYMENU: return 18;
        case SM_CXFULLSCREEN: return sw;
        // This is the screen height less the caption height returned for SM_CYCAPTION: 480 gives
        // 460. A change to one needs the other.
        case SM_CYFULLSCREEN: return sh - 20;
        case SM_MOUSEPRESENT: return 1;
        case SM_CYVSCROLL: return 17;
        case SM_CXHSCROLL: return 17;
        case SM_DEBUG: return 0;
        case SM_SWAPBUTTON: return 0;
        case SM_CXMIN: return 100;
        case SM_CYMIN: return 27;
        case SM_CXSIZE: return 18;
        case SM_CYSIZE: return 18;
        case SM_CXFRAME: return 4;
        case SM_CYFRAME: return 4;
        case SM_CXMINTRACK: return 100;
        case SM_CYMINTRACK: return 27;
        case SM_CXDOUBLECLK: return 4;
        case SM_CYDOUBLECLK: return 4;
        case SM_CXICONSPACING: return 72;
        case SM_CYICONSPACING: return 72;
        case SM_MENUDROPALIGNMENT: return 0;
    }
    // An unknown index gives 0, which is also the regular answer for some metrics, so a caller
    // can't tell the two apart.
    return 0;
}

COLORREF GetSysColor(int index) {
    if (index < 0 || index > COLOR_BTNHIGHLIGHT) return 0;
    return s_colors[index];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_BTNHIGHLIGHT) return 0;
    // Callers share one brush per colour and must not delete it, since the same handle is handed
    // out again. It lasts until SetSysColors changes that colour, so it should be fetched again
    // after WM_SYSCOLORCHANGE.
    if (!s_brushes[index]) s_brushes[index] = CreateSolidBrush(s_colors[index]);
    return s_brushes[index];
}

void SetSysColors(int count, const int *indexes, const COLORREF *colors) {
    for (int i = 0; i < count; ++i) {
        int k = indexes[i];
        // A bad index is skipped and the remaining pairs are still applied.
        if (k < 0 || k > COLOR_BTNHIGHLIGHT) continue;
        s_colors[k] = colors[i];
        // Dropping the cached brush makes the next GetSysColorBrush create one in the new colour;
        // otherwise fills would keep the old one.
        if (s_brushes[k]) {
            DeleteObject(s_brushes[k]);
            s_brushes[k] = 0;
        }
    }
    // Sent once after the whole list is stored, so a window handling the message reads the
    // complete new scheme.
    SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(0, nullptr, TRUE);
}
