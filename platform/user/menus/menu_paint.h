// Layout and painting of the menu bar and of popup menus in the Windows 3.1 look.
#pragma once

#include "platform/user/menus/menu_table.h"

namespace plat::menus {

struct MenuMetrics {
    int barRow = 18;      // height of one bar row
    int padX = 8;         // space either side of a bar item's text
    int itemHeight = 18;  // popup item row
    int sepHeight = 8;    // popup separator row
    int checkWidth = 16;  // the check mark column
    int arrowWidth = 14;  // the submenu arrow column
    int ascent = 13;
};

// A DC for measuring (the screen's, with the menu font selected) and its release.
HDC AcquireMenuDC(HWND hwnd = 0);
void ReleaseMenuDC(HDC hdc, HWND hwnd = 0);
MenuMetrics Metrics(HDC hdc);

// Lays the bar items out in rows of `width` pixels from (0, 0); returns the bar height
// (rows plus the one-pixel line under the bar).
int LayoutBar(HDC hdc, Menu &m, int width);
// Lays the items of a popup out from (0, 0) inside its one-pixel frame; returns the size.
SIZE LayoutPopup(HDC hdc, Menu &m);

// r in the DC's coordinates; hot = highlighted item or -1 (MF_HILITE items show highlighted).
void PaintBar(HDC hdc, const RECT &r, Menu &m, int hot);
void PaintPopup(HDC hdc, Menu &m, int hot, SIZE size);

// The item under p (layout coordinates) or -1.
int HitItem(const Menu &m, POINT p);

}  // namespace plat::menus
