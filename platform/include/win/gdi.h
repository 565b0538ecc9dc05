// GDI: device contexts, drawing objects, drawing calls, fonts, bitmaps, regions, printers.
#pragma once

#include "win/types.h"

// Device capabilities
#define DRIVERVERSION 0
// The indices go up in twos and jump from 44 to 88, so they cannot subscript a dense table. The
// DT_ values further down are answers to TECHNOLOGY, not indices: DT_RASPRINTER is 2, the same
// number as TECHNOLOGY itself.
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
// Index 9 is unassigned: the pens end at 8 and the fonts start at 10, so a loop over the stock
// objects has to allow for the hole.
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
HGDIOBJ GetStockObject(int index);

// Pens and brushes
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
struct LOGPEN {
    UINT lopnStyle;
    // Only x holds the pen width; the POINT's y plays no part.
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // What this means depends on lbStyle: one of the HS_ values for BS_HATCHED, the pattern bitmap
    // for BS_PATTERN, and nothing for BS_SOLID or BS_NULL.
    int lbHatch;
};
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN *lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH *lb);
// Keep the returned object and select it back before deleting the new one or the context. An
// object must not be deleted while a context still has it selected.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);  // returns the previous object of that kind
BOOL DeleteObject(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, void *out);  // LOGPEN, LOGBRUSH, LOGFONT, BITMAP
BOOL UnrealizeObject(HGDIOBJ obj);
COLORREF GetNearestColor(HDC hdc, COLORREF color);
DWORD SetBrushOrg(HDC hdc, int x, int y);
DWORD GetBrushOrg(HDC hdc);

// Device contexts
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void *devMode);
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void *devMode);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
// A positive value is a level that SaveDC returned. Going back to an earlier level also discards
// the levels saved after it: after saves 1, 2 and 3, restoring 2 leaves only level 1 on the stack.
BOOL RestoreDC(HDC hdc, int saved);  // saved -1: the last saved state
int GetDeviceCaps(HDC hdc, int index);
#define MM_TEXT 1
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD GetWindowOrg(HDC hdc);
BOOL DPtoLP(HDC hdc, POINT *pts, int count);
BOOL LPtoDP(HDC hdc, POINT *pts, int count);

// Colours, modes, alignment
#define TRANSPARENT 1
#define OPAQUE 2
COLORREF SetTextColor(HDC hdc, COLORREF c);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF c);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
// Each mode is a truth table plus one. Write the pen as binary 1100 and the destination as 1010,
// combine them, and add 1: pen XOR destination is 0110, or 6, giving R2_XORPEN 7, while the pen
// alone is 1100, or 12, giving R2_COPYPEN 13. Keep the numbering, since a mode can be evaluated
// from its bits.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
// The values are bit fields, not independent flags. TA_CENTER (6) contains the TA_RIGHT bit (2),
// and TA_BASELINE (24) contains the TA_BOTTOM bit (8), so mask with 6 or 24 and compare the whole
// field. Testing only bit 2 would take centred text for right-aligned text.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int extra);
int SetTextJustification(HDC hdc, int breakExtra, int breakCount);
#define ALTERNATE 1
#define WINDING 2
int SetPolyFillMode(HDC hdc, int mode);
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
int SetStretchBltMode(HDC hdc, int mode);

// Drawing
DWORD MoveTo(HDC hdc, int x, int y);  // returns the previous position MAKELONG(x, y)
// Hands the previous position back as full ints, where MoveTo packs each coordinate into 16 bits.
// From a packed result, a negative coordinate must be read as a signed 16-bit value: x = -5
// arrives as 0xFFFB.
BOOL MoveToEx(HDC hdc, int x, int y, POINT *prev);
BOOL LineTo(HDC hdc, int x, int y);
DWORD GetCurrentPosition(HDC hdc);
BOOL Polyline(HDC hdc, const POINT *pts, int count);
BOOL Polygon(HDC hdc, const POINT *pts, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Pie: from the start radial counter-clockwise to the end radial.
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c);
COLORREF GetPixel(HDC hdc, int x, int y);
// The fill spreads from the point until it meets pixels of the border colour, so an outline with a
// gap lets it leak out.
BOOL FloodFill(HDC hdc, int x, int y, COLORREF border);

// Raster operations
#define SRCCOPY 0x00CC0020L
// Bits 16 to 23 are a truth table over pattern 0xF0, source 0xCC and destination 0xAA. SRCAND has
// 0xCC & 0xAA = 0x88, SRCINVERT has 0xCC ^ 0xAA = 0x66, and PATINVERT has 0xF0 ^ 0xAA = 0x5A.
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L
// There is no source context here, so only operations that do not depend on a source make sense:
// PATCOPY, PATINVERT, DSTINVERT, BLACKNESS and WHITENESS.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs,
                DWORD rop);
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT *scroll, const RECT *clip, HRGN update,
              RECT *updateRect);

// Text
#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
// When dx is given it holds one advance per character, so it needs count entries; entry i is the
// distance from the origin of character i to that of the next. A null dx uses the font's own
// widths.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT *r, LPCSTR text, UINT count,
                const int *dx);
// Returns MAKELONG(width, height) of what was drawn.
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int nTabs, const int *tabs,
                   int origin);
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int nTabs, const int *tabs);
// Each half has 16 bits, so a width of 120 and a height of 16 give 0x00100078. Text wider than the
// low word can hold needs GetTextExtentPoint, which fills separate fields.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);  // MAKELONG(width, height)
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE *size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC *tm);
int GetTextFace(HDC hdc, int size, LPSTR out);
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int *widths);

// Fonts
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
// The pitch sits in the low bits and the FF_ family in the high four, and CreateFont takes both in
// one byte: FIXED_PITCH | FF_MODERN is 0x31. Mask off the pitch before comparing families.
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
// A positive height asks for the cell height, internal leading included; a negative one asks for
// the character height without it. Height 0 picks a default size, and width 0 lets the font's own
// proportions decide.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT *lf);
// The callback returns non-zero to go on; its font type has bit 0 set for raster faces.
typedef int (*FONTENUMPROC)(const LOGFONT *lf, const TEXTMETRIC *tm, int fontType, LPARAM data);
int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM data);
int AddFontResource(LPCSTR fileName);  // number of faces added, 0 on failure
BOOL RemoveFontResource(LPCSTR fileName);

// Bitmaps
struct BITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    // Bytes in one scan line, padded to a 16-bit boundary: 17 pixels at one bit each need 3 bytes
    // and take 4. Step between rows by this value, not by a figure worked out from bmWidth.
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void *bmBits;
};
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name);
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void *bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h);
HBITMAP CreateDiscardableBitmap(HDC hdc, int w, int h);
LONG GetBitmapBits(HBITMAP bmp, LONG size, void *out);
LONG SetBitmapBits(HBITMAP bmp, DWORD size, const void *bits);

// Regions and clipping
#define ERROR 0
// An empty region is a successful result, distinct from ERROR at 0. A plain truth test therefore
// catches failure but not emptiness.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT *r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// dst must already be a valid region, since its contents are replaced, not created. RGN_DIFF
// depends on the order, giving a without b, and RGN_COPY uses only a.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT *r);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT *r);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL InvertRgn(HDC hdc, HRGN rgn);
// A null region removes the clipping set by the program, so drawing reaches the whole context
// again. The region is in device coordinates, unlike the rectangle passed to IntersectClipRect,
// which is logical.
int SelectClipRgn(HDC hdc, HRGN rgn);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, RECT *r);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT *r);

// Printer escapes
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define SETCOLORTABLE 4
#define GETCOLORTABLE 5
#define FLUSHOUTPUT 6
#define DRAFTMODE 7
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define GETSCALINGFACTOR 14
#define GETSETPAPERORIENT 30
#define SP_NOTREPORTED 0x4000
// Escape reports failure with these negative codes, so test for a result below zero; 0 is not one
// of them.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)
// Called repeatedly while a job is printing. Returning non-zero lets the job go on and zero
// cancels it; code is 0 or an error such as SP_OUTOFDISK.
typedef BOOL (*ABORTPROC)(HDC hdc, int code);
struct ORIENT {         // GETSETPAPERORIENT in- and output
    DWORD orientation;  // 1 portrait, 2 landscape
    DWORD reserved[4];
};
int Escape(HDC hdc, int escape, int inCount, LPCSTR inData, void *outData);
