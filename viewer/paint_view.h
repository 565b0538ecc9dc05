// Drawing the formatted page of the current view: the rows from the horizontal column on, the
// found match inverted, the selection inverted over it, then the status line.
#pragma once

#include "viewer/view_context.h"

// Draws the text-area part of the clip box and the status line; returns the horizontal
// column. The caller has selected nothing: PaintView selects the view font and colours.
int PaintView(HDC dc);
// Sets the drawing position to the top of a row and the left of a 1-based character cell.
void MoveToCell(int row, int column);
// Draws a row's text from the drawing position and moves the position right.
void DrawRowRest(HDC dc, LPCSTR text);
void DrawChars(HDC dc, LPCSTR text, int count);
// Inverts the cells of a row from column first to last (1-based display columns; last -1 is
// the row's end).
void InvertColumns(HDC dc, int row, int first, int last);
// Inverts the selection's cells on the rows of the page.
void InvertRange(HDC dc, const ViewSelection &range);
// Measures the view font into lineHeight, charWidth, pageLines and pageColumns.
void MeasureViewFont(HDC dc);
