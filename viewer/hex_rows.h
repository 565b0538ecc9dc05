// The display rows of the viewer as plain functions over bytes: a hex row of 16 bytes, a raw
// row of at most 77 bytes, and a text line with its tabs expanded. The page formatter uses
// them on the block buffer; they know nothing of windows.
#pragma once

#include <cstdint>

#include "windows.h"

constexpr int kHexRowChars = 77;        // the characters of a hex or raw row
constexpr int kRowSlotBytes = 78;       // a row and its NUL in the text pool
constexpr int kTabExpandColumns = 256;  // tabs at this display column or later stay tabs

// Writes the hex row for `count` (0 to 16) bytes at file offset `offset` into out (at least
// 78 bytes), NUL-terminated, always 77 characters: missing bytes are blanks (and so is the
// "-" when fewer than 8 bytes are left). Offsets from 4 GB on take a ninth digit in place of
// the first of the two blanks after the offset (files up to 64 GB), so the columns stay put.
void FormatHexRow(char *out, int64_t offset, const BYTE *bytes, int count, BOOL showAll);

// Result of a raw row: its length and how many line-end characters it hides.
struct BinaryRow {
    int length;
    int hiddenEnds;
};
// Copies at most 77 bytes of a raw row into out (at least 78 bytes) with NULs shown as blanks.
// The row ends at its LF (or, with crNewLine and no LF, its CR); with showCrLf off the LF and
// a CR right before it are left out.
BinaryRow FormatBinaryRow(char *out, const BYTE *bytes, int count, BOOL crNewLine, BOOL showCrLf);

// Expands the tabs of a text line (NUL-terminated) into out, which has room for `room` bytes
// including the NUL; drops a CR at the end. Each tab standing before display column 256 fills
// to the next multiple of tabSize; later tabs stay tab characters. When matchColumn is not
// null it is a raw byte index on input and the matching display index on output. Returns the
// row's length; a row that would not fit is cut at room - 1 and *cut is set.
int ExpandTabs(char *out, int room, const char *line, int tabSize, int *matchColumn, BOOL *cut);
