// Menu bar and popup layout and painting: items in rows (bar) or columns (popups), mnemonic
// underlines, check marks or the item's own check images, accelerator texts right-aligned,
// greyed texts, the highlighted item in the highlight colours.
#include "platform/user/menus/menu_paint.h"

#include <algorithm>

#include "platform/user/look.h"

namespace plat::menus {

namespace {

// Measures with whatever font is selected in the DC, so layout and painting need the same font.
// GetTextExtent packs width in the low word and height in the high word; empty text is 0 wide
// without a GDI call.
int TextWidth(HDC hdc, const std::string &s) {
    if (s.empty()) {
        return 0;
    }
    return LOWORD(GetTextExtent(hdc, s.data(), (int)s.size()));
}

// Strips the mnemonic marker before measuring, as DrawLabel does before drawing, so the marker
// adds no width. The accelerator text is left out; LayoutPopup measures it separately.
int LabelWidth(HDC hdc, const std::string &text) {
    return TextWidth(hdc, StripMnemonic(LabelPart(text), nullptr));
}

// A null handle or a failed GetObject yields 0 by 0, which DrawBitmap takes as nothing to draw and
// LayoutPopup raises to a normal row height.
SIZE BitmapSize(HBITMAP bmp) {
    BITMAP bm{};
    if (bmp && GetObject(bmp, sizeof(bm), &bm)) {
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
    return SIZE{0, 0};
}

// Copies at original size without scaling; whatever exceeds maxW or maxH is cut off at the right
// and bottom. The bitmap stays owned by the caller.
void DrawBitmap(HDC hdc, HBITMAP bmp, int x, int y, int maxW, int maxH) {
    SIZE s = BitmapSize(bmp);
    if (s.cx <= 0) {
        return;
    }
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(hdc, x, y, std::min<int>(s.cx, maxW), std::min<int>(s.cy, maxH), mem, 0, 0, SRCCOPY);
    // The bitmap must be deselected before the DC goes, because a bitmap can be selected into only
    // one DC at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
}

// System colour brushes belong to the system, so the brush is not deleted here.
void FillColor(HDC hdc, const RECT &r, int sysColor) {
    FillRect(hdc, &r, GetSysColorBrush(sysColor));
}

// Draws a label with its mnemonic underlined at (x, y) in the DC's text colour.
void DrawLabel(HDC hdc, int x, int y, int ascent, const std::string &label, COLORREF color) {
    int under = -1;
    std::string s = StripMnemonic(label, &under);
    SetTextColor(hdc, color);
    TextOut(hdc, x, y, s.data(), (int)s.size());
    if (under >= 0 && under < (int)s.size()) {
        // The underline starts after the width of the characters before the mnemonic and spans
        // that one character. For index 2 the first two characters are measured; index 0 needs no
        // measuring.
        int ux = x + (under ? LOWORD(GetTextExtent(hdc, s.data(), under)) : 0);
        int uw = LOWORD(GetTextExtent(hdc, s.data() + under, 1));
        look::Underline(hdc, ux, ux + uw, y + ascent + 1, color);
    }
}

// Draws a framed bar across the middle half of the box. In an 18 by 18 box, the bar is 10 wide and
// 3 high, starting 4 from the left and 8 from the top, which leaves a white core 1 pixel high.
void DrawChildSysBox(HDC hdc, const RECT &r) {
    look::FillFace(hdc, r);
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT bar{r.left + w / 4, r.top + h / 2 - 1, r.right - w / 4, r.top + h / 2 + 2};
    look::DrawBlackFrame(hdc, bar);
    RECT inner{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1};
    FillRect(hdc, &inner, (HBRUSH)GetStockObject(WHITE_BRUSH));
}

void DrawRestoreBox(HDC hdc, const RECT &r) {
    look::FillFace(hdc, r);
    look::DrawBevel(hdc, r, false, 1);
    int h = r.bottom - r.top;
    // Each arrow gets half the height, less the one-pixel bevel: in a box 18 high, rows 1 to 9 for
    // up and 9 to 17 for down.
    RECT up{r.left, r.top + 1, r.right, r.top + h / 2};
    RECT down{r.left, r.top + h / 2, r.right, r.bottom - 1};
    look::DrawArrow(hdc, up, look::Arrow::Up, true);
    look::DrawArrow(hdc, down, look::Arrow::Down, true);
}

}  // namespace

// A null window gives the screen DC. The system font is a stock object, so it needs no deleting.
// Pair each call with ReleaseMenuDC, passing the same window.
HDC AcquireMenuDC(HWND hwnd) {
    HDC hdc = hwnd ? GetDC(hwnd) : GetDC(0);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    return hdc;
}

void ReleaseMenuDC(HDC hdc, HWND hwnd) { ReleaseDC(hwnd, hdc); }

// Derives every spacing from the DC's current font, so the font must be selected first. If the
// text metrics fail, fixed values stand in: height 16 gives itemHeight 18 and sepHeight 8, and
// average width 7 gives padX 7 and arrowWidth 14.
MenuMetrics Metrics(HDC hdc) {
    MenuMetrics mm;
    TEXTMETRIC tm{};
    if (!GetTextMetrics(hdc, &tm) || tm.tmHeight <= 0) {
        tm.tmHeight = 16;
        tm.tmAscent = 13;
        tm.tmAveCharWidth = 7;
    }
    int cy = GetSystemMetrics(SM_CYMENU);
    // The row is never lower than the text plus 2 pixels, even when the system menu height is
    // small or not positive.
    mm.barRow = std::max(cy > 0 ? cy : 0, tm.tmHeight + 2);
    mm.padX = std::max(tm.tmAveCharWidth, 4);
    mm.itemHeight = tm.tmHeight + 2;
    mm.sepHeight = std::max(tm.tmHeight / 2, 4);
    mm.checkWidth = LOWORD(GetMenuCheckMarkDimensions()) + 2;
    mm.arrowWidth = std::max(tm.tmAveCharWidth * 2, 12);
    mm.ascent = tm.tmAscent;
    return mm;
}

// Stores each item's rectangle relative to the bar's top left corner and returns the height
// needed, wrapping items into rows left to right. PaintBar and HitItem rely on these rectangles.
int LayoutBar(HDC hdc, Menu &m, int width) {
    MenuMetrics mm = Metrics(hdc);
    int boxW = GetSystemMetrics(SM_CXSIZE);
    if (boxW <= 0) {
        boxW = mm.barRow;
    }
    int x = 0, row = 0;
    // Items flagged MF_HELP and everything after them go to the right end of their row.
    size_t helpFrom = m.items.size();
    for (size_t i = 0; i < m.items.size(); ++i) {
        MenuItem &it = m.items[i];
        int w;
        if (it.flags & (kItemChildSysMenu | kItemRestoreBox)) {
            w = boxW;
        } else if (it.flags & MF_BITMAP) {
            // Evaluates left to right to one padX in total, about half on each side; PaintBar
            // starts the bitmap at padX / 2 to match.
            w = BitmapSize(it.bitmap).cx + 2 * mm.padX / 2;
        } else if (it.flags & MF_SEPARATOR) {
            w = mm.padX;
        } else {
            w = LabelWidth(hdc, it.text) + 2 * mm.padX;
        }
        bool breakHere = (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) && x > 0;
        // With width 200, an item 40 wide at x 180 would end at 220 and so moves to the next row.
        // Requiring x > 0 keeps an item wider than the bar from leaving an empty row before it,
        // and makes a break flag on the first item harmless.
        if (breakHere || (x > 0 && x + w > width)) {
            x = 0;
            ++row;
        }
        it.rect = RECT{x, row * mm.barRow, x + w, (row + 1) * mm.barRow};
        x += w;
        // Only the first flagged item is recorded; helpFrom equal to the item count means none was
        // found.
        if ((it.flags & (MF_HELP | kItemRestoreBox)) && helpFrom == m.items.size()) {
            helpFrom = i;
        }
    }
    // Move the help items (and those after them) of the last row holding them to the right.
    if (helpFrom < m.items.size()) {
        int rowTop = m.items[helpFrom].rect.top;
        size_t last = helpFrom;
        // Items share a row when their tops are equal, so this finds the end of the row holding
        // the first flagged item. Items that wrapped below it are not shifted.
        while (last + 1 < m.items.size() && m.items[last + 1].rect.top == rowTop) {
            ++last;
        }
        // All moved items get the same shift, keeping their spacing: width 400 with the last right
        // edge at 310 moves them by 90. An overfull row gives no positive shift and stays put.
        int shift = width - m.items[last].rect.right;
        if (shift > 0) {
            for (size_t i = helpFrom; i <= last; ++i) {
                OffsetRect(&m.items[i].rect, shift, 0);
            }
        }
    }
    if (m.items.empty()) {
        return mm.barRow + 1;
    }
    // The extra pixel is the line PaintBar draws along the bottom edge.
    return (row + 1) * mm.barRow + 1;
}

// Works in two passes: the first groups items into columns and finds their widths and heights, the
// second assigns rectangles. Coordinates start at the popup's corner, and the returned size
// includes the one-pixel frame.
SIZE LayoutPopup(HDC hdc, Menu &m) {
    MenuMetrics mm = Metrics(hdc);
    // Columns break at MF_MENUBREAK / MF_MENUBARBREAK; each column is as wide as its widest
    // label plus the widest accelerator text.
    struct Column {
        // Both indexes are inclusive, and a column is opened only with an item in hand, so none is
        // empty.
        size_t first, last;
        int labelW = 0, accelW = 0, height = 0;
    };
    std::vector<Column> cols;
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem &it = m.items[i];
        if (cols.empty() || ((it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) && i > 0)) {
            cols.push_back(Column{i, i});
        }
        // Taken after the possible push_back, which could move the vector's storage and leave an
        // earlier reference dangling.
        Column &c = cols.back();
        c.last = i;
        int h;
        if (it.flags & MF_SEPARATOR) {
            h = mm.sepHeight;
        } else if (it.flags & MF_BITMAP) {
            SIZE s = BitmapSize(it.bitmap);
            h = std::max(s.cy, mm.itemHeight);
            c.labelW = std::max<int>(c.labelW, s.cx);
        } else {
            h = mm.itemHeight;
            c.labelW = std::max(c.labelW, LabelWidth(hdc, it.text));
            std::string acc = AccelPart(it.text);
            if (!acc.empty()) {
                // The two padX are the gap between label and accelerator; a column without
                // accelerators reserves nothing.
                c.accelW = std::max(c.accelW, TextWidth(hdc, acc) + mm.padX * 2);
            }
        }
        c.height += h;
    }
    int x = 1, maxH = 0;
    for (Column &c : cols) {
        // With checkWidth 15, labelW 80, accelW 64 and arrowWidth 14, w is 173. The first column
        // then spans 1 to 174 and the next starts at 175.
        int w = mm.checkWidth + c.labelW + c.accelW + mm.arrowWidth;
        int y = 1;
        for (size_t i = c.first; i <= c.last; ++i) {
            MenuItem &it = m.items[i];
            // Must give the same heights as the first pass, since the popup's height comes from
            // those sums.
            int h = (it.flags & MF_SEPARATOR) ? mm.sepHeight
                    : (it.flags & MF_BITMAP)
                        ? std::max<int>(BitmapSize(it.bitmap).cy, mm.itemHeight)
                        : mm.itemHeight;
            it.rect = RECT{x, y, x + w, y + h};
            y += h;
        }
        maxH = std::max(maxH, c.height);
        x += w + 1;  // one pixel for a bar break line
    }
    if (cols.empty()) {
        return SIZE{mm.checkWidth + mm.arrowWidth + 2, mm.itemHeight / 2 + 2};
    }
    // x already counts the pixel after the last column, which serves as the right frame; the 2
    // covers the top and bottom frame.
    return SIZE{x, maxH + 2};
}

// Needs rectangles from a prior layout and a point in the same coordinates. PtInRect excludes the
// right and bottom edges, so touching items never both match. Flags are ignored: separators and
// greyed items are returned too, and -1 means no item.
int HitItem(const Menu &m, POINT p) {
    for (size_t i = 0; i < m.items.size(); ++i) {
        if (PtInRect(&m.items[i].rect, p)) {
            return (int)i;
        }
    }
    return -1;
}

void PaintBar(HDC hdc, const RECT &r, Menu &m, int hot) {
    MenuMetrics mm = Metrics(hdc);
    // Lays out again so the rectangles fit the width being painted. They stay relative to the bar;
    // only the local copy ir is moved to r.
    LayoutBar(hdc, m, r.right - r.left);
    RECT fill = r;
    fill.bottom = std::max(r.top, r.bottom - 1);
    FillColor(hdc, fill, COLOR_MENU);
    RECT line{r.left, r.bottom - 1, r.right, r.bottom};
    FillColor(hdc, line, COLOR_WINDOWFRAME);
    SetBkMode(hdc, TRANSPARENT);
    for (size_t i = 0; i < m.items.size(); ++i) {
        MenuItem &it = m.items[i];
        RECT ir = it.rect;
        OffsetRect(&ir, r.left, r.top);
        // Rows only go downwards in item order, so once one starts below the bar no later item can
        // show.
        if (ir.top >= r.bottom) {
            break;
        }
        bool lit = (int)i == hot || (it.flags & MF_HILITE);
        if (it.flags & kItemChildSysMenu) {
            RECT box{ir.left + 1, ir.top + 1, ir.right - 1, ir.bottom - 1};
            DrawChildSysBox(hdc, box);
            // This box has no text to recolour, so the highlight is shown by inverting it.
            if (lit) {
                InvertRect(hdc, &box);
            }
            continue;
        }
        if (it.flags & kItemRestoreBox) {
            RECT box{ir.left + 1, ir.top + 1, ir.right - 1, ir.bottom - 1};
            DrawRestoreBox(hdc, box);
            continue;
        }
        if (it.flags & MF_SEPARATOR) {
            continue;
        }
        if (lit) {
            FillColor(hdc, ir, COLOR_HIGHLIGHT);
        }
        if (it.flags & MF_BITMAP) {
            DrawBitmap(hdc, it.bitmap, ir.left + mm.padX / 2, ir.top + 1, ir.right - ir.left,
                       ir.bottom - ir.top - 2);
            continue;
        }
        // Grey is tested before lit, so a disabled item under the highlight keeps its grey text.
        COLORREF color = (it.flags & (MF_GRAYED | MF_DISABLED)) ? GetSysColor(COLOR_GRAYTEXT)
                         : lit                                  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                                : GetSysColor(COLOR_MENUTEXT);
        // itemHeight - 2 is the plain text height from Metrics; with barRow 20 and text 16 the
        // label starts 2 pixels down.
        int ty = ir.top + (mm.barRow - (mm.itemHeight - 2)) / 2;
        DrawLabel(hdc, ir.left + mm.padX, ty, mm.ascent, LabelPart(it.text), color);
    }
}

// Unlike PaintBar, this does no layout: LayoutPopup must have run on the same items, and size
// should be its result. Painting starts at the DC's origin.
void PaintPopup(HDC hdc, Menu &m, int hot, SIZE size) {
    MenuMetrics mm = Metrics(hdc);
    RECT all{0, 0, size.cx, size.cy};
    FillColor(hdc, all, COLOR_MENU);
    look::DrawBlackFrame(hdc, all);
    SetBkMode(hdc, TRANSPARENT);
    for (size_t i = 0; i < m.items.size(); ++i) {
        MenuItem &it = m.items[i];
        const RECT &ir = it.rect;
        if ((it.flags & MF_MENUBARBREAK) && i > 0) {
            // Uses the spare pixel LayoutPopup leaves between columns and stops short of the frame
            // at top and bottom.
            RECT bar{ir.left - 1, 1, ir.left, size.cy - 1};
            FillColor(hdc, bar, COLOR_WINDOWFRAME);
        }
        if (it.flags & MF_SEPARATOR) {
            int y = (ir.top + ir.bottom) / 2;
            RECT sep{ir.left, y, ir.right, y + 1};
            FillColor(hdc, sep, COLOR_MENUTEXT);
            // Leaving here means a separator never shows the highlight, even when hot.
            continue;
        }
        bool lit = (int)i == hot || (it.flags & MF_HILITE);
        if (lit) {
            FillColor(hdc, ir, COLOR_HIGHLIGHT);
        }
        bool grey = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        COLORREF color = grey  ? GetSysColor(COLOR_GRAYTEXT)
                         : lit ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                               : GetSysColor(COLOR_MENUTEXT);
        int ty = ir.top + 1;
        // The check mark column: the item's own image for its state, else the standard mark.
        HBITMAP img = (it.flags & MF_CHECKED) ? it.checkedBmp : it.uncheckedBmp;
        if (img) {
            SIZE s = BitmapSize(img);
            // Centres the image; one taller than the row starts at the row's top and DrawBitmap
            // cuts it.
            int cy = ir.top + std::max(0, (int)(ir.bottom - ir.top - s.cy) / 2);
            DrawBitmap(hdc, img, ir.left + 1, cy, mm.checkWidth - 1, ir.bottom - ir.top);
        } else if (it.flags & MF_CHECKED) {
            // Centres the mark as 12 pixels high: in a row of 18 it starts 3 down.
            look::DrawCheckMark(hdc, ir.left + 2, ir.top + (ir.bottom - ir.top - 12) / 2, color);
        }
        int x = ir.left + mm.checkWidth;
        if (it.flags & MF_BITMAP) {
            DrawBitmap(hdc, it.bitmap, x, ir.top, ir.right - x, ir.bottom - ir.top);
        } else {
            DrawLabel(hdc, x, ty, mm.ascent, LabelPart(it.text), color);
            std::string acc = AccelPart(it.text);
            if (!acc.empty()) {
                int aw = TextWidth(hdc, acc);
                SetTextColor(hdc, color);
                // Ends the text where the arrow column begins, so accelerators line up at the
                // right: with right edge 174, arrowWidth 14 and text 50 wide, it starts at 110.
                TextOut(hdc, ir.right - mm.arrowWidth - aw, ty, acc.data(), (int)acc.size());
            }
        }
        if (it.flags & MF_POPUP) {
            RECT ar{ir.right - mm.arrowWidth, ir.top, ir.right - 2, ir.bottom};
            look::DrawArrow(hdc, ar, look::Arrow::Right, !grey);
        }
    }
}

}  // namespace plat::menus
