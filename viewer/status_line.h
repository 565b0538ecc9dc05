// The view's status line: the position pie, the top line number, the file's size, date and
// attributes as far as they fit, the position bitmap and the strip bitmap.
#pragma once

#include "viewer/view_context.h"

// "12,345,678": the number with a comma between groups of three digits from the right.
void GroupNumber(int64_t value, LPSTR out, int size);

// Builds "Size:N date Attr:A", appending each piece only while the text so far still fits
// `room` pixels as measured by `measure`. Returns the text's length.
typedef int (*MeasureText)(LPCSTR text, int count, void *context);
int ComposeFileText(int64_t size, LPCSTR dateText, LPCSTR attrText, int room, MeasureText measure,
                    void *context, LPSTR out, int outSize);

// Percentages of the pie for the current page: top and bottom, 0 to 100.
void PiePercents(int *topPercent, int *bottomPercent);
// The point on the pie square's edge for a percentage, clockwise from twelve o'clock, in
// units of 1/128 pixel relative to the square's centre.
POINT PieEdgePoint(int percent, int side);

// Draws the status line; force redraws the pie even when its percentages did not change.
void DrawStatusLine(HDC dc, BOOL force);
// Draws only the pie (when its percentages changed or when forced); moves the thumb.
void DrawPositionPie(HDC dc, BOOL force);
