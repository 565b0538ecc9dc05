// The Windows 3.1 look: bevels, frames, arrows, check boxes, radio buttons, check marks, scroll
// bars and mnemonic text, drawn with plain GDI calls in the system colours.
#include "platform/user/look.h"

#include <algorithm>
#include <map>
#include <string>

namespace look {
namespace {

// Brushes are cached by colour: the look draws many one-pixel lines and colours are few.
HBRUSH BrushOf(COLORREF c) {
    // The brushes stay in this map for the whole run and are shared by all drawing here, so a
    // caller must not delete the one it gets.
    static std::map<COLORREF, HBRUSH> brushes;
    auto it = brushes.find(c);
    if (it != brushes.end()) return it->second;
    HBRUSH b = CreateSolidBrush(c);
    brushes[c] = b;
    return b;
}

void HLine(HDC hdc, int x1, int x2, int y, COLORREF c) {  // [x1, x2)
    if (x2 <= x1) return;
    RECT r{x1, y, x2, y + 1};
    FillRect(hdc, &r, BrushOf(c));
}

void VLine(HDC hdc, int x, int y1, int y2, COLORREF c) {  // [y1, y2)
    if (y2 <= y1) return;
    RECT r{x, y1, x + 1, y2};
    FillRect(hdc, &r, BrushOf(c));
}

void Fill(HDC hdc, const RECT &r, COLORREF c) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillRect(hdc, &r, BrushOf(c));
}

// Draws inside the rectangle: right and bottom are exclusive, so a rectangle from 0 to 10 gets its
// lines at 0 and 9.
void Frame(HDC hdc, const RECT &r, COLORREF c) {
    HLine(hdc, r.left, r.right, r.top, c);
    HLine(hdc, r.left, r.right, r.bottom - 1, c);
    VLine(hdc, r.left, r.top, r.bottom, c);
    VLine(hdc, r.right - 1, r.top, r.bottom, c);
}

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void FillFace(HDC hdc, const RECT &r) { Fill(hdc, r, GetSysColor(COLOR_BTNFACE)); }

// Draws light edges at the top and left and dark ones at the bottom and right, width rings deep.
// The width has no effect when pressed.
void DrawBevel(HDC hdc, const RECT &r, bool pressed, int width) {
    COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF sh = GetSysColor(COLOR_BTNSHADOW);
    if (pressed) {
        // A pressed button shows a one-pixel shadow along its top and left edges.
        HLine(hdc, r.left, r.right, r.top, sh);
        VLine(hdc, r.left, r.top, r.bottom, sh);
        return;
    }
    for (int i = 0; i < width; ++i) {
        HLine(hdc, r.left + i, r.right - i, r.top + i, hi);
        VLine(hdc, r.left + i, r.top + i, r.bottom - i, hi);
        // The shadow is drawn after the highlight, so it owns the bottom-left and top-right corner
        // pixels of each ring.
        HLine(hdc, r.left + i, r.right - i, r.bottom - 1 - i, sh);
        VLine(hdc, r.right - 1 - i, r.top + i, r.bottom - i, sh);
    }
}

// Builds the button from outside to inside: black frame, face, bevel. The frame is two pixels
// thick for the default button and one otherwise, and the face shrinks to make room.
void DrawPushButtonFrame(HDC hdc, const RECT &r, bool pressed, bool isDefault) {
    if (Empty(r)) return;
    int t = isDefault ? 2 : 1;
    // Black frame with its four corner pixels left out, which rounds the corners.
    for (int i = 0; i < t; ++i) {
        HLine(hdc, r.left + 1, r.right - 1, r.top + i, kBlack);
        HLine(hdc, r.left + 1, r.right - 1, r.bottom - 1 - i, kBlack);
        VLine(hdc, r.left + i, r.top + 1, r.bottom - 1, kBlack);
        VLine(hdc, r.right - 1 - i, r.top + 1, r.bottom - 1, kBlack);
    }
    RECT in{r.left + t, r.top + t, r.right - t, r.bottom - t};
    FillFace(hdc, in);
    DrawBevel(hdc, in, pressed, 2);
}

void DrawBlackFrame(HDC hdc, const RECT &r) { Frame(hdc, r, kBlack); }

// Draws the triangle line by line from its tip, centred in the rectangle and sized by the side
// that runs across the arrow's direction.
void DrawArrow(HDC hdc, const RECT &r, Arrow dir, bool enabled) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    bool vertical = dir == Arrow::Up || dir == Arrow::Down;
    int across = vertical ? w : h;
    // The triangle is `n` rows deep and 2n-1 pixels wide at its base.
    int n = std::max(2, (across + 1) / 4);
    // A depth of 2 needs 3 pixels across. For a space of only 2 the depth drops to 1, a single
    // pixel. In a usual space of 17 the depth is 4 and the base is 7 wide.
    if (2 * n - 1 > across) n = (across + 1) / 2;
    int cx = r.left + (w - 1) / 2, cy = r.top + (h - 1) / 2;
    auto draw = [&](int ox, int oy, COLORREF c) {
        for (int i = 0; i < n; ++i) {
            int half = i;  // row i (from the tip) spans 2i+1 pixels
            switch (dir) {
                case Arrow::Up:
                    HLine(hdc, cx - half + ox, cx + half + 1 + ox, cy - n / 2 + i + oy, c);
                    break;
                case Arrow::Down:
                    HLine(hdc, cx - half + ox, cx + half + 1 + ox, cy + n / 2 - i + oy, c);
                    break;
                case Arrow::Left:
                    VLine(hdc, cx - n / 2 + i + ox, cy - half + oy, cy + half + 1 + oy, c);
                    break;
                case Arrow::Right:
                    VLine(hdc, cx + n / 2 - i + ox, cy - half + oy, cy + half + 1 + oy, c);
                    break;
            }
        }
    };
    if (enabled) {
        draw(0, 0, kBlack);
    } else {
        // The highlight goes one pixel down and to the right and is drawn first, so the shadow
        // copy lies on top and the arrow looks engraved.
        draw(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        draw(0, 0, GetSysColor(COLOR_BTNSHADOW));
    }
}

void DrawArrowButton(HDC hdc, const RECT &r, Arrow dir, bool pressed, bool enabled) {
    if (Empty(r)) return;
    Frame(hdc, r, kBlack);
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FillFace(hdc, in);
    DrawBevel(hdc, in, pressed, pressed ? 1 : 2);
    RECT a = in;
    // The arrow moves one pixel with the press, so the button seems to sink.
    if (pressed) OffsetRect(&a, 1, 1);
    DrawArrow(hdc, a, dir, enabled);
}

// Only the top-left corner of box is used; the box itself is 13 by 13. State 1 draws the cross,
// state 2 fills the inside with the button face colour, and other values leave it white and empty.
void DrawCheckBox(HDC hdc, const RECT &box, UINT state) {
    RECT b{box.left, box.top, box.left + 13, box.top + 13};
    Frame(hdc, b, kBlack);
    RECT in{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    Fill(hdc, in, state == 2 ? GetSysColor(COLOR_BTNFACE) : kWhite);
    if (state == 1) {
        // An X from corner to corner of the inside.
        for (int i = 0; i < 11; ++i) {
            Fill(hdc, RECT{in.left + i, in.top + i, in.left + i + 1, in.top + i + 1}, kBlack);
            Fill(hdc, RECT{in.right - 1 - i, in.top + i, in.right - i, in.top + i + 1}, kBlack);
        }
    }
}

void DrawRadioButton(HDC hdc, const RECT &box, bool checked) {
    // A 12 x 12 circle drawn from its rows: the outline's start column per row.
    static const int kOuter[12] = {4, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 4};
    int x0 = box.left, y0 = box.top;
    for (int row = 0; row < 12; ++row) {
        // The circle is symmetrical, so the end column mirrors the start: row 1 starts at 2 and
        // ends before 10.
        int s = kOuter[row], e = 12 - s;
        HLine(hdc, x0 + s, x0 + e, y0 + row, kWhite);
        if (row == 0 || row == 11) {
            HLine(hdc, x0 + s, x0 + e, y0 + row, kBlack);
        } else {
            // The neighbouring row on the side away from the middle: the one above in the upper
            // half, the one below in the lower half.
            int prev = kOuter[row < 6 ? row - 1 : row + 1];
            // The outline in each row reaches from its own start to the neighbour's, which closes
            // the steps of the curve. Row 1 starts at 2 and row 0 at 4, so columns 2 and 3 are
            // black, and 8 and 9 on the right. Where both starts are equal, one pixel is still
            // drawn.
            int lo = std::min(s, prev), hi = std::max(s, prev);
            HLine(hdc, x0 + lo, x0 + std::max(hi, lo + 1), y0 + row, kBlack);
            HLine(hdc, x0 + 12 - std::max(hi, lo + 1), x0 + 12 - lo, y0 + row, kBlack);
        }
    }
    if (checked) {
        // Start and end columns of the dot's four rows, with the end exclusive.
        static const int kDot[4][2] = {{5, 7}, {4, 8}, {4, 8}, {5, 7}};
        for (int i = 0; i < 4; ++i)
            HLine(hdc, x0 + kDot[i][0], x0 + kDot[i][1], y0 + 4 + i, kBlack);
    }
}

void DrawCheckMark(HDC hdc, int x, int y, COLORREF color) {
    // A 9 x 7 tick: a short stroke down-right, a long stroke up-right, two pixels thick.
    static const POINT kPts[] = {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 4},
                                 {5, 3}, {6, 2}, {7, 1}, {8, 0}};
    for (const POINT &p : kPts) {
        Fill(hdc, RECT{x + p.x, y + p.y, x + p.x + 1, y + p.y + 2}, color);
    }
}

// Divides the bar into two arrow buttons, the thumb and the trough on either side of it.
// DrawScrollBar and HitScrollBar both work from this result, so what is drawn and what is clicked
// agree.
ScrollGeometry LayoutScrollBar(const RECT &r, bool vertical, int min, int max, int pos) {
    ScrollGeometry g{};
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    int thick = vertical ? r.right - r.left : r.bottom - r.top;
    int arrow = thick;
    // On a bar too short for two square buttons, each takes half: a length of 20 with a thickness
    // of 16 gives two buttons of 10.
    if (2 * arrow > len) arrow = len / 2;
    auto span = [&](int a, int b) {  // a part from offset a to b along the bar
        return vertical ? RECT{r.left, r.top + a, r.right, r.top + b}
                        : RECT{r.left + a, r.top, r.left + b, r.bottom};
    };
    g.lineUp = span(0, arrow);
    g.lineDown = span(len - arrow, len);
    int troughStart = arrow, troughEnd = len - arrow;
    int trough = troughEnd - troughStart;
    int thumb = thick;
    // There is no thumb when there is nothing to scroll or no room for it. With a valid range but
    // no room, the whole trough counts as page up; with no range, both page parts are empty as
    // well.
    if (max <= min || trough < thumb) {
        g.thumb = RECT{0, 0, 0, 0};
        g.pageUp = span(troughStart, troughEnd);
        g.pageDown = RECT{0, 0, 0, 0};
        if (max <= min) g.pageUp = RECT{0, 0, 0, 0};
        return g;
    }
    int p = std::clamp(pos, min, max);
    // For a length of 100, a thickness of 16 and position 5 of 0 to 10, the trough is 68 long and
    // the thumb can travel 52, so the offset is 26. The product is taken in 64 bits because a
    // large range times the pixels could overflow an int.
    int off = (int)((long long)(p - min) * (trough - thumb) / (max - min));
    // The thumb overlaps the arrow buttons' frame lines by one pixel each way, as drawn.
    g.pageUp = span(troughStart, troughStart + off);
    g.thumb = span(troughStart + off, troughStart + off + thumb);
    g.pageDown = span(troughStart + off + thumb, troughEnd);
    return g;
}

// The point must be in the same coordinates as the rectangle given to LayoutScrollBar. Parts that
// are absent are empty rectangles, and PtInRect finds no point in those, so they need no test of
// their own.
ScrollPart HitScrollBar(const ScrollGeometry &g, POINT p) {
    if (PtInRect(&g.lineUp, p)) return ScrollPart::LineUp;
    if (PtInRect(&g.lineDown, p)) return ScrollPart::LineDown;
    if (PtInRect(&g.thumb, p)) return ScrollPart::Thumb;
    if (PtInRect(&g.pageUp, p)) return ScrollPart::PageUp;
    if (PtInRect(&g.pageDown, p)) return ScrollPart::PageDown;
    return ScrollPart::None;
}

// The reverse of LayoutScrollBar, for dragging: thumbOffset is the distance from the end of the
// first arrow button to the start of the thumb. The arrow and thumb sizes must be worked out as
// they are there, or the thumb would jump while dragged.
int ScrollPosFromThumb(const RECT &r, bool vertical, int min, int max, int thumbOffset) {
    if (max <= min) return min;
    int len = vertical ? r.bottom - r.top : r.right - r.left;
    int thick = vertical ? r.right - r.left : r.bottom - r.top;
    int arrow = std::min(thick, len / 2);
    // Unlike in LayoutScrollBar, the thumb's own length is already taken off, so this is the
    // distance the thumb can travel.
    int trough = len - 2 * arrow - thick;
    if (trough <= 0) return min;
    int off = std::clamp(thumbOffset, 0, trough);
    long long range = max - min;
    // Adding half the divisor rounds to the nearest position. With a travel of 52 and a range of 0
    // to 10, offset 30 gives 326 / 52, which is 6.
    return min + (int)((off * range + trough / 2) / trough);
}

void DrawScrollBar(HDC hdc, const RECT &r, bool vertical, int min, int max, int pos, bool enabled,
                   ScrollPart pressed) {
    if (Empty(r)) return;
    ScrollGeometry g = LayoutScrollBar(r, vertical, min, max, pos);
    // A bar with nothing to scroll looks disabled even if the caller passes it as enabled: grey
    // arrows and no thumb.
    bool active = enabled && max > min;
    COLORREF trough = GetSysColor(COLOR_SCROLLBAR);
    // Trough with the bar's black outline; the arrow buttons draw their own frames on it.
    Fill(hdc, r, trough);
    Frame(hdc, r, kBlack);
    // Blackens the page part being held down, leaving out one pixel on each long side.
    auto pressedFill = [&](const RECT &part, ScrollPart which) {
        if (pressed == which && !Empty(part)) {
            RECT in = part;
            if (vertical) {
                in.left += 1;
                in.right -= 1;
            } else {
                in.top += 1;
                in.bottom -= 1;
            }
            Fill(hdc, in, kBlack);
        }
    };
    pressedFill(g.pageUp, ScrollPart::PageUp);
    pressedFill(g.pageDown, ScrollPart::PageDown);
    DrawArrowButton(hdc, g.lineUp, vertical ? Arrow::Up : Arrow::Left,
                    pressed == ScrollPart::LineUp, active);
    DrawArrowButton(hdc, g.lineDown, vertical ? Arrow::Down : Arrow::Right,
                    pressed == ScrollPart::LineDown, active);
    // The thumb is drawn last because its enlarged frame covers the edge lines of the parts next
    // to it.
    if (active && !Empty(g.thumb)) {
        RECT t = g.thumb;
        // Share the frame line with the trough's edges and the neighbouring parts.
        if (vertical) {
            t.top -= 1;
            t.bottom += 1;
        } else {
            t.left -= 1;
            t.right += 1;
        }
        Frame(hdc, t, kBlack);
        RECT in{t.left + 1, t.top + 1, t.right - 1, t.bottom - 1};
        FillFace(hdc, in);
        DrawBevel(hdc, in, false, 2);
    }
}

void Underline(HDC hdc, int x1, int x2, int y, COLORREF c) {
    if (x2 <= x1) return;
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(hdc, pen);
    POINT was;
    MoveToEx(hdc, x1, y, &was);
    LineTo(hdc, x2, y);  // the end point is not drawn
    // The caller's current position is put back, as is the old pen below. The pen must be out of
    // the device context before it is deleted.
    MoveTo(hdc, was.x, was.y);
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void DrawMnemonicText(HDC hdc, int x, int y, LPCSTR text, bool enabled) {
    if (!text) return;
    std::string plain;
    int underlineAt = -1;
    // A single ampersand marks the next character and is dropped, while a double one stands for
    // one real ampersand. "Save &As" becomes "Save As" with the underline at index 5.
    for (const char *p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                plain += '&';
                ++p;
                continue;
            }
            // Only the first marker counts; later ones are removed without an underline, and so is
            // one at the very end of the text.
            if (p[1] && underlineAt < 0) underlineAt = (int)plain.size();
            continue;
        }
        plain += *p;
    }
    auto draw = [&](int ox, int oy, COLORREF c) {
        COLORREF old = SetTextColor(hdc, c);
        TextOut(hdc, x + ox, y + oy, plain.c_str(), (int)plain.size());
        if (underlineAt >= 0 && underlineAt < (int)plain.size()) {
            TEXTMETRIC tm{};
            GetTextMetrics(hdc, &tm);
            // The width of the text before the marked character gives the start of the underline,
            // so it fits proportional fonts.
            int x0 = LOWORD(GetTextExtent(hdc, plain.c_str(), underlineAt));
            int w = LOWORD(GetTextExtent(hdc, plain.c_str() + underlineAt, 1));
            Underline(hdc, x + ox + x0, x + ox + x0 + w, y + oy + tm.tmAscent + 1, c);
        }
        SetTextColor(hdc, old);
    };
    if (enabled) {
        draw(0, 0, GetTextColor(hdc));
    } else {
        // With an opaque background the second pass would wipe out most of the highlight copy
        // drawn beneath it.
        int oldMode = SetBkMode(hdc, TRANSPARENT);
        draw(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        draw(0, 0, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(hdc, oldMode);
    }
}

// Drops the markers by the same rules as DrawMnemonicText, so the width matches the text as drawn.
// The two loops must be changed together.
int MnemonicTextWidth(HDC hdc, LPCSTR text) {
    if (!text) return 0;
    std::string plain;
    for (const char *p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                plain += '&';
                ++p;
            }
            continue;
        }
        plain += *p;
    }
    // GetTextExtent packs the width into the low word and the height into the high word.
    return LOWORD(GetTextExtent(hdc, plain.c_str(), (int)plain.size()));
}

// Returns the first marked character, with A to Z turned to lower case and others unchanged, so
// "&File" gives 'f'. The result is 0 when nothing is marked, and a caller comparing keys must
// lower-case its own side too.
char MnemonicChar(LPCSTR text) {
    if (!text) return 0;
    for (const char *p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                ++p;
                continue;
            }
            // After an ampersand at the end of the text this reads the terminator, so the result
            // is 0 there as well.
            char c = p[1];
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
            return c;
        }
    }
    return 0;
}

}  // namespace look
