// Text lines read as UTF-8 for display: a row decoded into the characters the view's font
// draws, and the byte where a display column starts.
#pragma once

#include <cstddef>

#include "windows.h"

// The length of a NUL-ended line without a final CR.
size_t TextLineLength(const char *line);
// Decodes a text line (NUL-ended, a CR before its end dropped) into out as ExpandTabs does:
// tabs before display column 256 expanded to tabSize stops, a row that would not fit cut at
// room - 1 with *cut set. matchColumn and matchLength, when not null, are a byte range of the
// line on input and the display columns it covers on output. Returns the row's length.
int DecodeUtf8Row(char *out, int room, const char *line, int tabSize, bool oem, int *matchColumn,
                  int *matchLength, BOOL *cut);
// The byte of the line (NUL-ended) at which 1-based display column starts, the line read as
// UTF-8 or one byte a character; the line's length (without a final CR) for a column past its
// end. A tab is taken whole from any of its columns.
int ByteOfColumn(const char *line, int tabSize, int column, bool utf8);
