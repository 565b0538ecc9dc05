// The Windows 3.1 look in one place: 3D bevels, frames, arrows, check marks and scroll bar
// parts. Controls, menus, dialogs and the non-client painter all draw through these so the
// look stays consistent.
#pragma once

#include "windows.h"

namespace look {

// Colours come from the system colours (COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT...).
void FillFace(HDC hdc, const RECT &r);
// A raised button bevel inside r (one or two pixels wide); pressed draws it sunken.
void DrawBevel(HDC hdc, const RECT &r, bool pressed, int width = 2);
// A push button: black frame with rounded corners, face, bevel; isDefault adds the thick frame.
void DrawPushButtonFrame(HDC hdc, const RECT &r, bool pressed, bool isDefault);
// A one-pixel black frame.
void DrawBlackFrame(HDC hdc, const RECT &r);
enum class Arrow { Up, Down, Left, Right };
// A solid black (or grey when disabled) arrow centred in r.
void DrawArrow(HDC hdc, const RECT &r, Arrow dir, bool enabled);
// A 3D square button with an arrow (scroll bar ends, combo box button).
void DrawArrowButton(HDC hdc, const RECT &r, Arrow dir, bool pressed, bool enabled);
// The check box square (13 x 13) with an X when checked, grey fill when indeterminate.
void DrawCheckBox(HDC hdc, const RECT &box, UINT state);
// The radio button circle (12 x 12) with a dot when checked.
void DrawRadioButton(HDC hdc, const RECT &box, bool checked);
// The menu check mark.
void DrawCheckMark(HDC hdc, int x, int y, COLORREF color);

// Scroll bars: parts and geometry shared by window scroll bars and the scroll bar control.
enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };
struct ScrollGeometry {
    RECT lineUp, pageUp, thumb, pageDown, lineDown;
};
ScrollGeometry LayoutScrollBar(const RECT &r, bool vertical, int min, int max, int pos);
ScrollPart HitScrollBar(const ScrollGeometry &g, POINT p);
// Position for a thumb dragged so its leading edge sits at `offset` pixels along the trough.
int ScrollPosFromThumb(const RECT &r, bool vertical, int min, int max, int thumbOffset);
void DrawScrollBar(HDC hdc, const RECT &r, bool vertical, int min, int max, int pos, bool enabled,
                   ScrollPart pressed);

// Text with a mnemonic: "&File" draws F underlined; a disabled text draws grey (etched).
void DrawMnemonicText(HDC hdc, int x, int y, LPCSTR text, bool enabled);
// The mnemonic's underline, [x1, x2) on row y, drawn with a pen: a line leaves the text it
// marks in the window's text layer, where a fill over the same pixels would remove it.
void Underline(HDC hdc, int x1, int x2, int y, COLORREF c);
// Width in pixels of a mnemonic text in the DC's font (ampersands not counted).
int MnemonicTextWidth(HDC hdc, LPCSTR text);
// The character after '&' in lower case, or 0.
char MnemonicChar(LPCSTR text);

}  // namespace look
